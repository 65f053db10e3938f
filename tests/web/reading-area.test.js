import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { appState, viewState } from '../../web/scripts/shell/state.js';
import { markdownEngine } from '../../web/scripts/reading/markdown-renderer.js';
import { renderActiveDocument, wordCountText, LARGE_DOCUMENT_LENGTH } from '../../web/scripts/reading/reading-area.js';

let page;

beforeEach(() => {
  page = installReadingDom();
  appState.active = null;
  viewState.viewMode = 'preview';
  viewState.toObs = null;
});

const byId = (id) => document.getElementById(id);
let nextId = 1;
function record(text, extra = {}) {
  const doc = { id: nextId + 0.25, name: 'a.md', size: text.length, text, loaded: true, path: null, encoding: 'utf-8', ...extra };
  nextId += 1;
  return doc;
}

function statusParagraph() {
  const article = byId('content').firstElementChild;
  assert.equal(byId('content').children.length, 1);
  assert.equal(article.outerHTML.startsWith('<article class="prose">'), true);
  const p = article.firstElementChild;
  return { text: p.textContent, style: p.getAttribute('style'), count: article.children.length };
}

test('word count text', async (t) => {
  const cases = [
    ['', '0 词 · 0 字符'],
    ['hello  world\tagain\n', '3 词 · 19 字符'],
    ['你好世界', '1 词 · 4 字符'],
    ['😀', '1 词 · 2 字符'],
    ['中文\u3000词', '2 词 · 4 字符'],
  ];
  for (const [text, expected] of cases) await t.test(JSON.stringify(text), () => assert.equal(wordCountText(text), expected));
});

test('a loaded document becomes one article, with outline and word count', () => {
  const doc = record('# One\n\nSome *text* here.');
  appState.active = doc.id;
  renderActiveDocument(doc);
  const content = byId('content');
  assert.equal(content.children.length, 1);
  assert.equal(content.firstElementChild.className, 'prose');
  assert.equal(content.querySelector('h1#one').textContent, 'One');
  assert.equal(byId('toc').querySelector('.toc-i').textContent, 'One');
  assert.equal(byId('wc').textContent, '5 词 · 24 字符');
});

test('an empty document clears the previous outline and count', () => {
  const first = record('# Previous\n\nwords words');
  renderActiveDocument(first);
  renderActiveDocument(record(''));
  assert.equal(byId('content').innerHTML, '<article class="prose"></article>');
  assert.equal(byId('toc').innerHTML, '');
  assert.equal(byId('wc').textContent, '0 词 · 0 字符');
});

test('a document not loaded yet shows the loading placeholder and nothing else changes', () => {
  byId('toc').innerHTML = '<a class="toc-i">kept</a>';
  byId('wc').textContent = 'kept';
  renderActiveDocument(record('', { loaded: false }));
  assert.deepEqual(statusParagraph(), { text: '加载中...', style: 'color:var(--text3)', count: 1 });
  assert.equal(byId('toc').textContent, 'kept');
  assert.equal(byId('wc').textContent, 'kept');
});

test('large documents: strict threshold, placeholder painted first, render a frame later', async (t) => {
  const cases = [
    { name: 'at the threshold renders at once', length: LARGE_DOCUMENT_LENGTH, deferred: false },
    { name: 'one code unit more is deferred', length: LARGE_DOCUMENT_LENGTH + 1, deferred: true },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const doc = record(`# Big\n\n${'x'.repeat(c.length - 7)}`);
      assert.equal(doc.text.length, c.length);
      appState.active = doc.id;
      renderActiveDocument(doc);
      if (c.deferred) {
        assert.deepEqual(statusParagraph(), { text: '正在渲染大文件...', style: 'color:var(--text3)', count: 1 });
        // The frame that paints the placeholder still shows it.
        assert.equal(page.runFrame(), 1);
        assert.equal(statusParagraph().text, '正在渲染大文件...');
        assert.equal(page.runFrame(), 1);
      }
      assert.equal(byId('content').querySelector('h1').id, 'big');
      assert.equal(byId('wc').textContent, `3 词 · ${c.length} 字符`);
    });
  }
});

test('a deferred render does not overwrite a document activated in the meantime', () => {
  const big = record('y'.repeat(LARGE_DOCUMENT_LENGTH + 1));
  const small = record('# Second');
  appState.active = big.id;
  renderActiveDocument(big);
  appState.active = small.id;
  renderActiveDocument(small);
  page.runFrame();
  page.runFrame();
  assert.equal(byId('content').querySelector('h1').textContent, 'Second');
  assert.equal(byId('wc').textContent, '2 词 · 8 字符');
});

test('a parser failure shows the escaped message; outline and count stay', (t) => {
  renderActiveDocument(record('# Kept'));
  t.mock.method(markdownEngine, 'parse', () => { throw new Error('bad <b>token</b> & more'); });
  renderActiveDocument(record('anything'));
  assert.deepEqual(statusParagraph(), { text: '渲染错误：bad <b>token</b> & more', style: 'color:var(--red)', count: 1 });
  assert.equal(byId('content').querySelector('b'), null);
  assert.equal(byId('toc').textContent, 'Kept');
  assert.equal(byId('wc').textContent, '2 词 · 6 字符');
});

test('a failure in the deferred frame is shown the same way', (t) => {
  const doc = record('z'.repeat(LARGE_DOCUMENT_LENGTH + 1));
  appState.active = doc.id;
  renderActiveDocument(doc);
  t.mock.method(markdownEngine, 'parse', () => { throw new Error('late'); });
  page.runFrame();
  page.runFrame();
  assert.equal(statusParagraph().text, '渲染错误：late');
});

test('rendering never changes which view is visible', () => {
  byId('welcome').style.display = 'flex';
  renderActiveDocument(record('# x'));
  assert.equal(byId('content').style.display, 'none');
  assert.equal(byId('welcome').style.display, 'flex');
});

test('taking a pending part away keeps its blocks and, above the view, the reader\'s place', async (t) => {
  const { pendingPart, unwrapPendingPart } = await import('../../web/scripts/reading/pending-parts.js');
  // Boxes stubbed: the part's blocks move what follows by `grown` pixels once unwrapped.
  const cases = [
    { name: 'above the view', partBottom: -10, grown: 300, scrolled: 300 },
    { name: 'on screen', partBottom: 50, grown: 300, scrolled: 0 },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const article = document.createElement('article');
      const template = document.createElement('template');
      template.innerHTML = '<h2 id="a">A</h2><p>text</p>';
      const blocks = [...template.content.children];
      const part = pendingPart(template.content);
      const next = document.createElement('p');
      article.append(part, next);
      document.body.append(article);
      let unwrapped = false;
      part.getBoundingClientRect = () => ({ top: c.partBottom - 100, bottom: c.partBottom });
      next.getBoundingClientRect = () => ({ top: unwrapped ? 500 + c.grown : 500 });
      const scroller = { scrollTop: 1000, getBoundingClientRect: () => ({ top: 0 }) };
      const original = part.replaceWith.bind(part);
      part.replaceWith = (nodes) => { original(nodes); unwrapped = true; };
      unwrapPendingPart(part, scroller);
      assert.deepEqual([...article.children], [...blocks, next]);
      assert.equal(scroller.scrollTop, 1000 + c.scrolled);
      article.remove();
    });
  }
});

test('a selection reaching into a pending part keeps its ends when the part is taken away', async (t) => {
  const { pendingPart, unwrapPendingPart } = await import('../../web/scripts/reading/pending-parts.js');
  // Each case selects between two points, given as functions of the article and the part.
  const cases = [
    ['the whole article', (a) => [a, 0], (a) => [a, a.childNodes.length]],
    ['from before the part into its text', (a) => [a, 0], (a, p) => [p.lastChild.firstChild, 2]],
    ['over the part itself', (a) => [a, 1], (a) => [a, 2]],
    ['from inside the part to its end, backwards', (a, p) => [p, p.childNodes.length], (a, p) => [p.firstChild.firstChild, 1]],
  ];
  for (const [name, from, to] of cases) {
    await t.test(name, () => {
      const article = document.createElement('article');
      const template = document.createElement('template');
      template.innerHTML = '<p>one</p><p>two</p><p>three</p>';
      const part = pendingPart(template.content);
      const first = document.createElement('p');
      first.textContent = 'zero';
      const last = document.createElement('p');
      last.textContent = 'four';
      article.append(first, part, last);
      document.body.append(article);
      const selection = document.getSelection();
      selection.setBaseAndExtent(...from(article, part), ...to(article, part));
      const text = selection.toString();
      unwrapPendingPart(part, null);
      assert.equal(selection.toString(), text);
      assert.ok(text.length > 0);
      article.remove();
    });
  }
});

