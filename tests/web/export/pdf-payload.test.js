// What the native PDF hands the export window: the page's styles, the theme and the token.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPage } from '../support/page-env.js';

const page = installPage();
const { appState } = await import('../../../web/scripts/shell/state.js');
const { buildPdfPayload, collectPageStyles, newExportToken } = await import('../../../web/scripts/export/pdf-payload.js');

const { document } = page;

test('page styles: resolved stylesheet addresses in order without empty ones; style texts joined by a line feed', () => {
  for (const element of document.querySelectorAll('link[rel="stylesheet"], style')) element.remove();
  document.head.insertAdjacentHTML('beforeend', [
    '<link rel="stylesheet" href="/assets/index.css">',
    '<style>.a{}</style>',
    '<link rel="stylesheet" href="">',
    '<link rel="icon" href="/logo.png">',
    '<style></style>',
    '<link rel="stylesheet" id="hljs-theme" href="lib/hljs/nord.min.css">',
  ].join(''));
  document.body.insertAdjacentHTML('beforeend', '<style id="dynamic-code-font">code{font-family:x}</style>');
  assert.deepEqual(collectPageStyles(), {
    links: ['quirn://localhost/assets/index.css', 'quirn://localhost/lib/hljs/nord.min.css'],
    styles: '.a{}\n\ncode{font-family:x}',
  });
});

test('payload: members in order; the theme from the page root, else the stored one, else dark', () => {
  const article = document.createElement('article');
  article.className = 'prose';
  article.textContent = 'body';
  const rows = [
    { attribute: 'light', stored: 'dark', theme: 'light' },
    { attribute: null, stored: 'light', theme: 'light' },
    { attribute: null, stored: '', theme: 'dark' },
  ];
  for (const row of rows) {
    if (row.attribute) document.documentElement.setAttribute('data-theme', row.attribute);
    else document.documentElement.removeAttribute('data-theme');
    appState.theme = row.stored;
    const payload = buildPdfPayload({ name: 'notes.markdown', article, savePath: '/out/n.pdf' });
    assert.ok(!payload.includes('\n  '), 'written without indentation');
    const parsed = JSON.parse(payload);
    assert.deepEqual(Object.keys(parsed), ['title', 'theme', 'articleHtml', 'links', 'styles', 'savePath']);
    assert.equal(parsed.title, 'notes.markdown.pdf');
    assert.equal(parsed.theme, row.theme);
    assert.equal(parsed.articleHtml, '<article class="prose">body</article>');
    assert.equal(parsed.savePath, '/out/n.pdf');
  }
});

test('tokens: "pdf-", the time, "-", base-36 digits; each one new', () => {
  const before = Date.now();
  const tokens = Array.from({ length: 50 }, newExportToken);
  for (const token of tokens) {
    const [, time, digits] = token.match(/^pdf-(\d+)-([0-9a-z]+)$/);
    assert.ok(Number(time) >= before && Number(time) <= Date.now());
    assert.ok(digits.length > 0);
  }
  assert.equal(new Set(tokens).size, tokens.length);
});
