import { test } from 'node:test';
import assert from 'node:assert/strict';
import MarkdownIt from 'markdown-it';
import { readGfmExamples } from './support/gfm-examples.js';
import { limitQuoteExtent } from '../../web/scripts/reading/quote-extent.js';
import { addWebAddressLinks } from '../../web/scripts/reading/web-address-links.js';
import { LONGEST_ADDRESS, addressClue, boundLinkDetection, withoutLongWords } from '../../web/scripts/reading/link-detection-bounds.js';

// A view of four lines makes most quotes below run into its edge, at several levels.
function engines(setUp) {
  const plain = new MarkdownIt({ html: true, linkify: true });
  const bounded = new MarkdownIt({ html: true, linkify: true });
  setUp(bounded);
  return { plain, bounded };
}

const QUOTES = {
  'a long quote': Array.from({ length: 40 }, (_, i) => `> line ${i}`).join('\n'),
  'lazy lines continuing a paragraph': `> start\n${'lazy\n'.repeat(30)}\nafter`,
  'a fence longer than the view': `> \`\`\`\n${'> code\n'.repeat(20)}> \`\`\`\nafter`,
  'an unclosed fence': `> \`\`\`\n${'> code\n'.repeat(20)}`,
  'quotes and plain lines in turn': 'a\n> ```\n'.repeat(30),
  'nested quotes': `${'> > deep\n'.repeat(12)}> outer\n${'> > > deeper\n'.repeat(12)}`,
  'lists, headings and html in a quote': `> - a\n>   - b\n> # h\n> <div>\n> x\n> </div>\n${'> - item\n'.repeat(15)}lazy`,
  'link definitions inside': `> [a]: /u\n${'> text\n'.repeat(10)}\n[a]`,
  'a setext heading after many lines': `${'> text\n'.repeat(10)}> ---`,
  'a table': `> | a | b |\n> |---|---|\n${'> | 1 | 2 |\n'.repeat(12)}`,
  'quotes deepening, each with a lazy line': Array.from({ length: 30 }, (_, i) => `${'>'.repeat(i)} q\nlazy`).join('\n'),
  'quotes growing shallower': Array.from({ length: 30 }, (_, i) => `${'>'.repeat(30 - i)} q`).join('\n'),
  'quoted fences in a quote after a lazy line': `> p\nlazy\n${'> > ```\n> a\n'.repeat(20)}`,
  'a link definition whose title runs past the view': `> [a]: /u\n"t\n${'x\n'.repeat(6)}> t"\n\n[a]\n${'\ny\n'.repeat(20)}`,
  'quotes growing shallower, then lazy lines': `${Array.from({ length: 12 }, (_, i) => `${'>'.repeat(12 - i)} x`).join('\n')}\n${'y\n'.repeat(60)}`,
  'open fences deep in quotes, lazy lines between': `${'>'.repeat(6)} \`\`\`\nlazy\n`.repeat(20),
};

test('quotes parsed with a limited view come out as with the whole document', async (t) => {
  const { plain, bounded } = engines((e) => limitQuoteExtent(e, 4));
  for (const [name, text] of Object.entries(QUOTES)) {
    await t.test(name, () => assert.equal(bounded.render(text), plain.render(text)));
  }
  await t.test('every GitHub-flavoured example', () => {
    for (const { markdown } of readGfmExamples()) assert.equal(bounded.render(markdown), plain.render(markdown), markdown);
  });
});

test('words too long to be addresses', async (t) => {
  const long = 'x'.repeat(LONGEST_ADDRESS + 1);
  const cases = [
    ['short words stay', 'a b\tc', 'a b\tc'],
    ['a long word is blanked', `a ${long} b`, `a ${' '.repeat(long.length)} b`],
    ['at the edges', `${long}\n${long}`, `${' '.repeat(long.length)}\n${' '.repeat(long.length)}`],
    ['exactly the limit stays', 'y'.repeat(LONGEST_ADDRESS), 'y'.repeat(LONGEST_ADDRESS)],
  ];
  for (const [name, text, expected] of cases) {
    await t.test(name, () => {
      const result = withoutLongWords(text);
      assert.equal(result, expected);
      assert.equal(result.length, text.length);
    });
  }
});

test('addresses are linked as before, except inside words too long to be one', () => {
  const { plain, bounded } = engines(boundLinkDetection);
  const chain = 'http://a.b/('.repeat(500);
  // Words with many ":" just short of the limit: each word is looked at once, whatever its ":".
  const colons = `${'a:'.repeat(900)}https://example.com/w ${'b:'.repeat(900)} x:y:https://example.com/z:w`;
  for (const text of ['see https://example.com/a_(b) and www.x.org.', 'mail me@example.com, (http://a.b/c)', '中文http://a.b/c 文', colons]) {
    assert.equal(bounded.render(text), plain.render(text), text);
  }
  assert.doesNotMatch(bounded.render(chain), /<a /);
  const after = bounded.render(`${chain} then https://example.com/x`);
  assert.match(after, /<a href="https:\/\/example.com\/x">/);
  assert.equal((after.match(/<a /g) || []).length, 1);
});

test('text without a clue to an address is passed over, and the clue follows the linker', async (t) => {
  const { plain, bounded } = engines(boundLinkDetection);
  const cases = [
    'no address here. Just words, a.b and example.com',
    'HTTPS://EXAMPLE.COM/x and WWW.EXAMPLE.ORG',
    'write to me@example.com or ftp://files.example.net',
    'time 10:30, a ratio 1:2, mailto:a@b.c',
    '[text](https://example.com) then https://x.y/z',
  ];
  for (const text of cases) {
    await t.test(text, () => assert.equal(bounded.render(text), plain.render(text)));
  }
  await t.test('addresses without a scheme turn the clue off', () => {
    for (const engine of [plain, bounded]) engine.linkify.set({ fuzzyLink: true });
    const text = 'see example.com now';
    assert.match(bounded.render(text), /<a href="http:\/\/example.com">/);
    assert.equal(bounded.render(text), plain.render(text));
  });
  await t.test('a scheme added later is looked for', () => {
    const tail = /\/\/[a-z.]+/y;
    const validate = (text, pos) => {
      tail.lastIndex = pos;
      return tail.test(text) ? tail.lastIndex - pos : 0;
    };
    for (const engine of [plain, bounded]) engine.linkify.add('git+', { validate });
    const text = 'clone git+//example.com/repo';
    assert.match(bounded.render(text), /<a /);
    assert.equal(bounded.render(text), plain.render(text));
  });
});

test('the clue to an address names each scheme', () => {
  const engine = engines((e) => {
    addWebAddressLinks(e);
    boundLinkDetection(e);
  }).bounded;
  const clue = addressClue(engine.linkify);
  for (const text of ['a:b', 'x@y', 'WwW.']) assert.match(text, clue, text);
  for (const text of ['www', 'a.b', 'w w w .']) assert.doesNotMatch(text, clue, text);
});
