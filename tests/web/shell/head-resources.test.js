// What the main page's head asks for at start: the code theme from the program's own
// copies, and preloaded fonts that are the very files the stylesheet declares.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { JSDOM } from 'jsdom';
import { codeThemes } from '../../../vite.config.js';

const web = new URL('../../../web/', import.meta.url);
const { document } = new JSDOM(readFileSync(new URL('index.html', web), 'utf8')).window;
const FONTS_CSS = readFileSync(new URL('styles/fonts.css', web), 'utf8');

test('every code theme the settings offer is packaged, from a highlight.js stylesheet that exists', () => {
  const offered = [...document.querySelectorAll('#set-hljs-theme option')].map((o) => o.value);
  assert.deepEqual(Object.keys(codeThemes).sort(), offered.sort());
  for (const file of Object.values(codeThemes)) {
    const source = new URL(`../../../node_modules/highlight.js/styles/${file}.min.css`, import.meta.url);
    assert.ok(existsSync(fileURLToPath(source)), file);
  }
  assert.equal(document.getElementById('hljs-theme').getAttribute('href'), '/lib/hljs/github-dark.min.css');
});

test('each preloaded font is a face the page\'s stylesheet declares, fetched the way fonts are', () => {
  const preloads = [...document.querySelectorAll('link[rel=preload]')];
  assert.ok(preloads.length > 0);
  for (const link of preloads) {
    const href = link.getAttribute('href');
    assert.equal(link.getAttribute('as'), 'font', href);
    assert.equal(link.getAttribute('type'), 'font/woff2', href);
    // Without crossorigin the preload would not serve the stylesheet's (CORS) font request.
    assert.ok(link.hasAttribute('crossorigin'), href);
    const declared = href.replace(/^\.\.\/node_modules\//, '');
    assert.notEqual(declared, href, `${href} is not a packaged font`);
    assert.ok(FONTS_CSS.includes(`url('${declared}')`), `${declared} is not declared in fonts.css`);
    assert.ok(existsSync(fileURLToPath(new URL(href, web))), href);
  }
});
