import { test } from 'node:test';
import assert from 'node:assert/strict';
import MarkdownIt from 'markdown-it';
import { LinkifyIt } from 'linkify-it';
import { addressTailMatcher } from '../../web/scripts/reading/address-patterns.js';
import { LinkerPatterns, holdsSurrogate } from '../../web/scripts/reading/linker-patterns.js';
import { addWebAddressLinks } from '../../web/scripts/reading/web-address-links.js';
import { readGfmExamples } from './support/gfm-examples.js';
import { seededRandom } from './support/random-texts.js';

// The linker's own answer: its host-and-path pattern, matched at `pos`.
function linkerTail(linkify) {
  const pattern = new RegExp(linkify.re.get_url_host_port().source + linkify.re.get_path().source, 'iy');
  return (text, pos) => {
    pattern.lastIndex = pos;
    const match = pattern.exec(text);
    return match ? match[0].length : 0;
  };
}

function sameAnswers(linkify, texts, re = linkify.re) {
  const expected = linkerTail(linkify);
  const actual = addressTailMatcher(re);
  for (const text of texts) {
    for (const pos of [0, 1]) {
      assert.equal(actual(text, pos), expected(text, pos), `${JSON.stringify(text.slice(0, 80))} at ${pos}`);
    }
  }
}

const x = (n) => 'x'.repeat(n);

const TAILS = {
  'hosts and paths': ['example.com', 'example.com/a/b.html?q=1&r=2#top', 'a.b/c_(d)', 'sub.example.co.uk:8080/x',
    'localhost', 'a.b/', 'a.b?', 'a.b#', 'a.b/?', 'a.b?x', 'a.b#x', 'a.b//', 'a.b.', 'a.b/c.', 'a.b/c,d', 'a.b/c;d'],
  'addresses by number': ['[::1]/x', '[2001:db8::1]:443/p', '[1:2:3:4:5:6:7:8]', '[1::2:3:4:5:6:7]', '[::ffff:1.2.3.4]',
    '[1:2:3:4:5:6:1.2.3.4]', '[::]', '[1:2::]', '1.2.3.4:65535/x', '1.2.3.4:65536/x'],
  'punctuation in paths': ['a.b/x!', 'a.b/x!!y', `a.b/x${'!'.repeat(25)}y`, 'a.b/x...y', 'a.b/x..', 'a.b/--x', `a.b/${'-'.repeat(25)}x`,
    "a.b/it's", "a.b/'q'", 'a.b/"q"', `a.b/"${x(100)}"`, `a.b/"${x(101)}"`, `a.b/'${x(100)}'`, `a.b/'${x(101)}'`,
    'a.b/x"y', 'a.b/*x*', 'a.b/x>y', 'a.b/x｜y', 'a.b/x<y', 'a.b/%20~_=&@:'],
  'brackets in paths': ['a.b/(x)', 'a.b/((x))', 'a.b/(((((x)))))', 'a.b/[x](y){z}', 'a.b/(x', 'a.b/x)', 'a.b/([x)]',
    'a.b/{[(x)]}', `a.b/(${x(1000)})`, `a.b/(${x(1001)})`, `a.b/((${x(999)}))`, `a.b/((${x(1000)}))`,
    `a.b/(${'(x)'.repeat(400)})`, `a.b/(${'x(y)'.repeat(300)})`, `a.b/[${x(1500)}]`, `a.b/(${x(500)} ${x(600)})`,
    'a.b/((((x))))y', 'a.b/[[[[x]]]]y', 'a.b/{{{{x}}}}y', 'a.b/{{{{{x}}}}}y', 'a.b/([{([x])}])y', 'a.b/(x(y(z(w)z)y)x)v',
    `a.b/((((${x(1000)}))))y`, `a.b/((((${x(1001)}))))y`, `a.b/(((${x(1500)})))y`, 'a.b/((((x)))', 'a.b/(((x) y)))'],
  'unusual letters': ['例子.中国/路径', 'ex-ample.com', '-a.com', 'a-.com', 'xn--bcher-kva.example/x', 'XN--BCHER-KVA.EXAMPLE',
    'EXAMPLE.COM/PATH', 'a\u00a0b.c', 'a.b/x\u2028y', 'a.b/x\u0007y', 'a.b/\u{1F600}', '\u{1F600}.example/x',
    'a.b/\u{10100}x', 'a.b/x\uD800y', 'a.b/x\uDC00', 'a_b.c', 'a.b_c', 'a.b:x', 'a.b:12/x'],
  'hosts at the linker\'s limits': [`${x(63)}.com`, `${x(64)}.com`, `${'a.'.repeat(10)}com`, `${'a.'.repeat(11)}com`,
    `${'a-'.repeat(40)}a.com`, `xn--${x(59)}.com`, `xn--${x(60)}.com`],
};

test('the compiled address pattern answers as the linker\'s own', async (t) => {
  const linkify = new LinkifyIt();
  for (const [name, texts] of Object.entries(TAILS)) {
    await t.test(name, () => sameAnswers(linkify, texts));
  }
  await t.test('a path longer than the linker allows', () => {
    sameAnswers(new LinkifyIt({ maxLength: 8 }), ['a.b/1234567', 'a.b/12345678', 'a.b/123456789', 'a.b/(1234)5678']);
  });
});

// Random tails built from the pieces addresses are made of, and of the pieces that end them.
function randomTails(count) {
  const pieces = ['a', 'b', 'x', 'Z', '0', '9', '.', '-', '_', '/', '?', '#', ':', '8080', '[', ']', '(', ')', '{', '}',
    '"', "'", '!', ',', ';', '*', '@', '&', '=', '%', '~', '\\', '>', '<', '|', '`', '$', '+', ' ', '\n', '\u00a0',
    'é', '中', '\u{1F600}', '\u{10100}', '\uD800', 'xn--', '::', '1.2.3.4', 'http://', 'www.', '..', '--', '!!'];
  const random = seededRandom(12345);
  return Array.from({ length: count }, () => {
    let text = random() < 0.5 ? 'a.b' : '';
    const length = Math.floor(random() * 24);
    for (let i = 0; i < length; i += 1) text += pieces[Math.floor(random() * pieces.length)];
    return text;
  });
}

test('random tails get the linker\'s own answer', () => {
  const linkify = new LinkifyIt();
  const tails = randomTails(20000);
  sameAnswers(linkify, tails);
  // The patterns the page uses for text without surrogates.
  sameAnswers(linkify, tails.filter((tail) => !holdsSurrogate(tail)), new LinkerPatterns({ plainText: true }).set(linkify.re.opts));
});

test('addresses in documents are linked as the linker links them', () => {
  const ours = new MarkdownIt({ linkify: true });
  addWebAddressLinks(ours);
  // The linker with the same schemes, keeping its own patterns.
  const theirs = new MarkdownIt({ linkify: true });
  theirs.linkify.add('//', null).add('www.', {
    validate(text, pos, self) {
      const tail = new RegExp(self.re.get_url_host_port().source + self.re.get_path().source, 'iy');
      tail.lastIndex = pos;
      const match = tail.exec(text);
      return match ? match[0].length : 0;
    },
    normalize(match) {
      match.url = `http://${match.url}`;
    },
  });
  const texts = [
    ...readGfmExamples().map((example) => example.markdown),
    ...Object.values(TAILS).flat().flatMap((tail) => [`see http://${tail} and www.${tail}.`, `(https://${tail})`, `ftp://${tail}`]),
  ];
  for (const text of texts) assert.equal(ours.render(text), theirs.render(text), text);
});
