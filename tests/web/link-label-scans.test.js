// Remembered link-text reads give the parser's own answers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import MarkdownIt from 'markdown-it';
import { rememberLinkLabelScans } from '../../web/scripts/reading/link-label-scans.js';
import { readGfmExamples } from './support/gfm-examples.js';
import { randomTexts } from './support/random-texts.js';

const PIECES = ['[', '[', ']', ']', '![', '(', ')', '](x)', '](<y z>)', '[a]', '[b]: /u\n\n', '`', '``', '<?', '?>', '<b>',
  '</b>', '<a href="q">', '*', '_', '\\[', '\\]', 'a', 'word', ' ', '  ', '\n', '\n\n', '"t"', 'http://a.b/[c]', '&amp;', '<x@y.z>'];

const randomLabels = (count, seed) => randomTexts(count, PIECES, seed, 60);

function pair(options) {
  const own = new MarkdownIt(options);
  const remembered = new MarkdownIt(options);
  rememberLinkLabelScans(remembered);
  return [own, remembered];
}

test('remembered link-text reads give the parser\'s own output', async (t) => {
  const texts = [
    ...randomLabels(3000, 5),
    ...readGfmExamples().map((example) => example.markdown),
    `${'quick[<?><?'.repeat(28)}  a<b>`.repeat(30),
    `${'quick[<?><?'.repeat(28)}  a]`.repeat(30),
    '['.repeat(300), `${'[a]('.repeat(200)}`, `${'!['.repeat(300)}]`.repeat(2), `${'[x'.repeat(150)}${'](u)'.repeat(150)}`,
  ];
  for (const [label, options] of [['the defaults', { html: true }], ['a low nesting limit', { html: true, maxNesting: 6 }]]) {
    await t.test(label, () => {
      const [own, remembered] = pair(options);
      for (const text of texts) assert.equal(remembered.render(text), own.render(text), JSON.stringify(text.slice(0, 200)));
    });
  }
});

// Every read answered both ways on the same state: the parser's own first (it does all the
// reading there is to do), then the remembered one, which must give the same end.
test('each remembered read ends where the parser\'s own does', () => {
  const engine = new MarkdownIt({ html: true });
  const own = engine.helpers.parseLinkLabel;
  rememberLinkLabelScans(engine);
  const remembered = engine.helpers.parseLinkLabel;
  let reads = 0;
  engine.helpers.parseLinkLabel = (state, start, disableNested) => {
    const pos = state.pos;
    const expected = own(state, start, disableNested);
    reads += 1;
    assert.equal(remembered(state, start, disableNested), expected, `read from ${start} of ${JSON.stringify(state.src.slice(0, 200))}`);
    assert.equal(state.pos, pos);
    return expected;
  };
  for (const text of randomLabels(3000, 9)) engine.parse(text, {});
  for (const text of ['[[a]', '[x[a]b]', '[a][b', '[a][b]', '![[a]]', `${'[['.repeat(20)}${']'.repeat(25)}`]) engine.parse(text, {});
  assert.ok(reads > 1000);
});

test('a paragraph of brackets that never close is read once', () => {
  const [own, remembered] = pair({ html: true });
  const count = (engine) => {
    let steps = 0;
    const skip = engine.inline.skipToken.bind(engine.inline);
    engine.inline.skipToken = (state) => {
      steps += 1;
      return skip(state);
    };
    engine.parse(`${'quick[<?><?'.repeat(28)}  a<b>`.repeat(40), {});
    return steps;
  };
  const [before, after] = [count(own), count(remembered)];
  assert.ok(after * 10 < before, `${after} reads against ${before}`);
});
