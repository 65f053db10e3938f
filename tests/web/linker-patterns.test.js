import { test } from 'node:test';
import assert from 'node:assert/strict';
import MarkdownIt from 'markdown-it';
import { LinkifyIt, REBuilder } from 'linkify-it';
import { LinkerPatterns, holdsSurrogate, withoutLeastCounts } from '../../web/scripts/reading/linker-patterns.js';
import { useCompiledPatterns } from '../../web/scripts/reading/compiled-linker.js';
import { addWebAddressLinks } from '../../web/scripts/reading/web-address-links.js';
import { randomTexts } from './support/random-texts.js';

test('groups repeated a least number of times are written out', async (t) => {
  const cases = [
    ['(?:a){2,5}', '(?:a)(?:a)(?:a){0,3}'],
    ['(?:a)+', '(?:a)(?:a)*'],
    ['(?:a){3}', '(?:a)(?:a)(?:a)'],
    ['(?:a){2,}?', '(?:a)(?:a)(?:a)*?'],
    ['(?:a){1,1}', '(?:a)'],
    ['(?:(?:b){2}|c)+', '(?:(?:b)(?:b)|c)(?:(?:b)(?:b)|c)*'],
    // Left alone: no least count, a capture, a class or a single character, a look-ahead.
    ['(?:a){0,4}(?:a)*(?:a)?', '(?:a){0,4}(?:a)*(?:a)?'],
    ['(a){2}(?:(b)){2}', '(a){2}(?:(b)){2}'],
    ['[a)]{2}a+\\d{3}', '[a)]{2}a+\\d{3}'],
    ['(?=a){2}', '(?=a){2}'],
    // Escapes, and brackets and braces inside classes, are not structure.
    ['\\((?:a){2}\\)', '\\((?:a)(?:a)\\)'],
    ['(?:[)(]){2}', '(?:[)(])(?:[)(])'],
    ['(?:[\\]]){2}', '(?:[\\]])(?:[\\]])'],
    ['a{2}(?:b)\\{2}', 'a{2}(?:b)\\{2}'],
  ];
  for (const [source, expected] of cases) {
    await t.test(source, () => {
      const written = withoutLeastCounts(source);
      assert.equal(written, expected);
      for (const text of ['', 'a', 'aa', 'aaaaaa', 'bbc', 'bbbbc', '()', '(aa)', ')(', ']]', 'aabb', '{{']) {
        assert.deepEqual(new RegExp(written).exec(text), new RegExp(source).exec(text), JSON.stringify(text));
      }
    });
  }
});

// Random texts from the pieces addresses are made of, and of what ends them.
const PIECES = ['a', 'b', 'Z', 'q', '0', '9', '-', '--', '.', '..', '@', '_', '~', '/', '?', '#', ':', ':80', 'xn--',
  'www.', 'http://', 'HTTPS://', 'ftp://', 'mailto:', '//', '[', ']', '(', ')', '{', '}', '"', "'", ' ', '\n', '<', '>',
  '｜', '例', '中国', 'é', 'ß', 'ǅ', 'K', '\u00a0', '\u2028', '\u0007', '!', ',', ';', '*', '%', '&', '=', '+', '[IPv6:',
  '::1', '1.2.3.4', 'com', 'org', 'рф', 'localhost', '\u2010', '\uFF0E', 'a'.repeat(62), 'b'.repeat(64), 'a-'.repeat(33)];
const SURROGATE_PIECES = ['\u{1F600}', '\u{10100}', '\u{1D400}', '\uD800', '\uDC00', '\uDBFF\uDFFF', '\u{16FE2}'];

const PLAIN_TEXTS = randomTexts(1500, PIECES, 7);
const ANY_TEXTS = randomTexts(1500, [...PIECES, ...SURROGATE_PIECES, ...SURROGATE_PIECES], 11);
const OPTION_SETS = {
  'the linker\'s defaults': {},
  'the reader\'s': { fuzzyLink: false },
  'numeric hosts, "---", a user name': { fuzzyIP: true, '---': true, urlAuth: true },
  'own top-level domains': { tlds: ['onion', 'example', 'рф'] },
};

// Each pattern is used as the linker uses it: searched or matched at a place, by its flags.
function sameSearch(expected, actual, texts, label) {
  assert.equal(actual.flags, expected.flags, label);
  for (const text of texts) {
    for (const from of [0, 1, 3]) {
      expected.lastIndex = from;
      actual.lastIndex = from;
      assert.deepEqual(actual.exec(text), expected.exec(text), `${label} on ${JSON.stringify(text)} from ${from}`);
    }
  }
}

test('every pattern of the compiled linker matches as the linker\'s own', async (t) => {
  // The ones the linker and our address matcher read; the others are parts of these.
  const names = ['get_schema_search', 'get_schema_at_start', 'get_fuzzy_link_search', 'get_fuzzy_mail_host_search',
    'get_mail_name_validator', 'get_http_validator', 'get_relative_proto_validator', 'get_mailto_validator',
    'get_url_host_port', 'get_path', 'get_pseudo_letter'];
  assert.ok(names.every((name) => typeof REBuilder.prototype[name] === 'function'));
  for (const [label, options] of Object.entries(OPTION_SETS)) {
    await t.test(label, () => {
      const own = new LinkifyIt(options).re;
      const forAnyText = new LinkerPatterns().set(own.opts);
      const forPlainText = new LinkerPatterns({ plainText: true }).set(own.opts);
      for (const name of names) {
        sameSearch(own[name](), forAnyText[name](), ANY_TEXTS, name);
        sameSearch(own[name](), forPlainText[name](), PLAIN_TEXTS, `${name} (plain text)`);
      }
    });
  }
  await t.test('a letter is one character class for plain text', () => {
    const patterns = new LinkerPatterns({ plainText: true });
    assert.match(patterns.get_pseudo_letter().source, /^\[\^(?:[^\]\\]|\\.)*\]$/);
    assert.doesNotMatch(patterns.get_domain().source, /\(\?:-\|/);
  });
});

test('a linker on compiled patterns finds the same addresses as its own', async (t) => {
  const texts = [...ANY_TEXTS, ...PLAIN_TEXTS];
  assert.ok(texts.some(holdsSurrogate) && !texts.every(holdsSurrogate));
  const answers = ({ linkify }) => texts.map((text) => [linkify.test(text), linkify.match(text), linkify.matchAtStart(text)]);
  // Paragraphs, so that the parser also asks at each "://" inside them.
  const rendered = (engine) => texts.map((text) => engine.render(`${text} ${text}`));
  const pair = (options) => {
    const own = new MarkdownIt({ linkify: true });
    own.linkify = new LinkifyIt(options);
    const compiled = new MarkdownIt({ linkify: true });
    compiled.linkify = new LinkifyIt(options);
    useCompiledPatterns(compiled);
    return [own, compiled];
  };
  for (const [label, options] of Object.entries(OPTION_SETS)) {
    await t.test(label, () => {
      const [own, compiled] = pair(options);
      assert.deepEqual(answers(compiled), answers(own));
      assert.deepEqual(rendered(compiled), rendered(own));
    });
  }
  await t.test('the options follow changes made after it is set up', () => {
    const [own, compiled] = pair({ fuzzyLink: false });
    for (const { linkify } of [own, compiled]) {
      linkify.add('git:', { validate: (text, pos) => /^\/\/[a-z.]+/.exec(text.slice(pos))?.[0].length ?? 0 }).add('ftp:', null)
        .set({ fuzzyLink: true, fuzzyIP: true }).tlds(['onion'], true);
    }
    assert.deepEqual(answers(compiled), answers(own));
    assert.ok(compiled.linkify.test('see a.onion/x') && compiled.linkify.test('git://a.b/c') && !compiled.linkify.test('ftp://a.b/c'));
  });
  await t.test('with the reader\'s own web addresses', () => {
    const [own, compiled] = pair({ fuzzyLink: false });
    for (const engine of [own, compiled]) addWebAddressLinks(engine);
    assert.deepEqual(answers(compiled), answers(own));
    assert.deepEqual(rendered(compiled), rendered(own));
  });
});
