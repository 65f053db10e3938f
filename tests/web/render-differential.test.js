// The markdown-it rendering against the previous one (marked 12 with the page's old
// overrides), both written in a canonical form. Where they differ on an example of the
// GitHub-flavoured Markdown description, the new one must give the HTML that example expects.
import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import hljs from 'highlight.js';
import { escapeHtml } from '../../web/scripts/shell/helpers.js';
import { installReadingDom } from './support/reading-env.js';
import { parseMarkdown } from '../../web/scripts/reading/markdown-renderer.js';
import { previousParse } from './support/previous-renderer.js';
import { canonicalHtml } from './support/canonical-html.js';
import { readGfmExamples, GFM_EXAMPLES_PATH } from './support/gfm-examples.js';
import { mixedDocument } from './support/mixed-documents.js';

installReadingDom();

// Both sides hand the highlighter the same text, so guessing the language (most of the
// time taken) proves nothing here; a stand-in that keeps the text distinct takes its place.
mock.method(hljs, 'highlightAuto', (code) => ({ value: escapeHtml(code) }));

// Examples where the new rendering matches neither the previous one nor the expected HTML.
// All come from the bare-address linker, whose rules for where an address ends differ.
const DIFFERENT_FROM_BOTH = new Map([
  ['www.google.com/search?q=(business))+ok\n',
    'the link ends at a ")" without a partner; the expected link runs on to "+ok"'],
  ['www.google.com/search?q=commonmark&hl=en\n\nwww.google.com/search?q=commonmark&hl;\n',
    'the trailing "&hl" (before ";") stays in the second link; it is expected to end before "&hl;"'],
  ["hello@mail+xyz.example isn't valid, but hello+xyz@mail.example is.\n",
    'the linker accepts "+" in an e-mail domain and links the first address too'],
]);

function agreement(markdown, expectedHtml) {
  const now = parseMarkdown(markdown);
  if (canonicalHtml(now) === canonicalHtml(previousParse(markdown))) return 'previous';
  if (canonicalHtml(now, { bare: true }) === canonicalHtml(expectedHtml, { bare: true })) return 'expected';
  return 'neither';
}

test('GitHub-flavoured examples: as before, or as expected', async (t) => {
  const examples = readGfmExamples();
  if (!examples) {
    t.skip(`${GFM_EXAMPLES_PATH} is missing (Debian package cmark-gfm)`);
    return;
  }
  assert.ok(examples.length > 600, `${examples.length} examples read`);
  const sections = new Map();
  for (const e of examples) sections.set(e.section, [...(sections.get(e.section) || []), e]);
  for (const [section, list] of sections) {
    await t.test(section, () => {
      const wrong = list.filter((e) => (agreement(e.markdown, e.html) === 'neither') !== DIFFERENT_FROM_BOTH.has(e.markdown))
        .map((e) => `example ${e.number}: ${JSON.stringify(e.markdown)}`);
      assert.deepEqual(wrong, [], 'listed differences must occur, unlisted ones must not');
    });
  }
  await t.test('every listed difference is an example', () => {
    const sources = new Set(examples.map((e) => e.markdown));
    assert.deepEqual([...DIFFERENT_FROM_BOTH.keys()].filter((m) => !sources.has(m)), []);
  });
});

function sameAsBefore(text) {
  assert.equal(canonicalHtml(parseMarkdown(text)), canonicalHtml(previousParse(text)));
}

test('the project\'s own documents render as before', async (t) => {
  const folders = [['tests/web/fixtures', /\.utf8\.md$/], ['tests/cpp/fixtures/encodings', /utf-8/]];
  for (const [folder, pattern] of folders) {
    for (const name of readdirSync(folder).filter((n) => pattern.test(n))) {
      await t.test(name, () => sameAsBefore(readFileSync(`${folder}/${name}`, 'utf8')));
    }
  }
});

test('large generated documents render as before', async (t) => {
  for (const seed of [1, 2, 3]) {
    const text = mixedDocument(seed, 200);
    await t.test(`seed ${seed}, ${text.length} characters`, () => sameAsBefore(text));
  }
});

test('the comparison itself tells different pages apart', async (t) => {
  const cases = [
    ['a heading id', '<h2 id="a">x</h2>', '<h2 id="b">x</h2>'],
    ['text', '<p>a b</p>', '<p>a  c</p>'],
    ['a cell alignment', '<td align="left">x</td>', '<td style="text-align:right">x</td>'],
    ['a newline ending code', '<pre><code>a</code></pre>', '<pre><code>a\n</code></pre>'],
    ['nesting', '<ul><li>a<ul><li>b</li></ul></li></ul>', '<ul><li>a</li><li>b</li></ul>'],
  ];
  for (const [name, a, b] of cases) await t.test(name, () => assert.notEqual(canonicalHtml(a), canonicalHtml(b)));
  await t.test('forms that display the same compare equal', () => {
    assert.equal(canonicalHtml('<blockquote>\n<p>q</p>\n</blockquote>\n<td align="center">x</td>'),
      canonicalHtml('<blockquote><p>q</p></blockquote><td style="text-align: center;">x</td>'));
  });
});
