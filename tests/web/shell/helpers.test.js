import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage } from '../support/shell-page.js';

installShellPage();
const { byId, escapeHtml, countWords, isMarkdownFile, isImageFile, bytesToBase64 } =
  await import('../../../web/scripts/shell/helpers.js');

test('byId finds page elements and answers null for unknown ids', () => {
  assert.equal(byId('titlebar').tagName, 'DIV');
  assert.equal(byId('no-such-element'), null);
});

test('byId never answers an element of a shown document, whatever its order in the page', () => {
  const content = byId('content');
  const preview = byId('split-content');
  // The web view answers the first element in page order (jsdom keeps its own
  // order), and both areas come before the real elements.
  const own = document.getElementById;
  document.getElementById = (id) => [...document.querySelectorAll('[id]')].find((e) => e.id === id) || null;
  preview.innerHTML = '<h2 id="toast">Toast</h2>';
  content.innerHTML = '<h2 id="source-code">Source code</h2><span id="only-in-document">x</span>';
  assert.equal(document.getElementById('toast').tagName, 'H2');
  try {
    assert.equal(byId('toast').tagName, 'DIV');
    assert.equal(byId('source-code').tagName, 'TEXTAREA');
    assert.equal(byId('only-in-document'), null);
    assert.equal(byId('content'), content);
  } finally {
    content.innerHTML = '';
    preview.innerHTML = '';
    document.getElementById = own;
  }
});

test('escapeHtml', () => {
  const cases = [
    ['<a href="x">Q&A</a>', '&lt;a href=&quot;x&quot;&gt;Q&amp;A&lt;/a&gt;'],
    // Not idempotent: an existing entity is escaped again.
    ['&amp;', '&amp;amp;'],
    ["it's", "it's"],
    ['', ''],
    ['纯文本', '纯文本'],
  ];
  for (const [input, expected] of cases) assert.equal(escapeHtml(input), expected, input);
});

test('countWords counts whitespace-separated pieces', () => {
  const cases = [
    ['', 0],
    ['   \n\t  \n', 0],
    ['hello', 1],
    ['two  words', 2],
    ['tab\tseparated\nlines', 3],
    ['  padded  both ends  ', 3],
    ['中文没有空格的一段话', 1],
    ['中文\u3000全角空格', 2],
    ['non\u00a0breaking', 2],
  ];
  for (const [text, count] of cases) assert.equal(countWords(text), count, JSON.stringify(text));
});

test('isMarkdownFile and isImageFile go by the name ending, in any case', () => {
  const cases = [
    ['notes.md', true, false],
    ['README.MD', true, false],
    ['a.markdown', true, false],
    ['a.mdown', true, false],
    ['a.mkd', true, false],
    ['a.MkDn', true, false],
    ['report.Rmd', true, false],
    ['paper.qmd', true, false],
    ['plain.txt', true, false],
    ['notes.md.bak', false, false],
    ['md', false, false],
    ['photo.PNG', false, true],
    ['a.jpg', false, true],
    ['a.jpeg', false, true],
    ['a.gif', false, true],
    ['a.svg', false, true],
    ['a.webp', false, true],
    ['a.bmp', false, true],
    ['favicon.ico', false, true],
    ['scan.tiff', false, false],
    ['png', false, false],
  ];
  for (const [name, markdown, image] of cases) {
    assert.equal(isMarkdownFile(name), markdown, `${name} markdown`);
    assert.equal(isImageFile(name), image, `${name} image`);
  }
});

test('bytesToBase64 encodes the bytes themselves (RFC 4648, padded)', () => {
  const cases = [
    [new Uint8Array([]), ''],
    [new Uint8Array([0x66]), 'Zg=='],
    [new Uint8Array([0x66, 0x6f]), 'Zm8='],
    [new Uint8Array([0x66, 0x6f, 0x6f]), 'Zm9v'],
    // Bytes above 127 stay single bytes, never UTF-8 of characters.
    [new Uint8Array([0xff, 0xfe, 0x80, 0x00]), '//6AAA=='],
    [new Uint8Array([0xfb, 0xff]).buffer, '+/8='],
  ];
  for (const [buffer, expected] of cases) assert.equal(bytesToBase64(buffer), expected);
});

test('bytesToBase64 takes a view at its own offset and large buffers whole', () => {
  const backing = new Uint8Array([1, 2, 0x66, 0x6f, 0x6f, 3]);
  assert.equal(bytesToBase64(backing.subarray(2, 5)), 'Zm9v');
  const big = new Uint8Array(200_000).map((_, i) => i % 256);
  assert.equal(bytesToBase64(big), Buffer.from(big).toString('base64'));
});
