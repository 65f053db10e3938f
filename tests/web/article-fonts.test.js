import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { loadArticleFonts, whenArticleFontsReady } from '../../web/scripts/reading/article-fonts.js';

const turn = () => new Promise((resolve) => setTimeout(resolve, 5));

// A font set of named faces that count their loads; `ready` settles when the test says.
function fakeFonts(names, status) {
  const faces = names.map((name) => ({ name, loads: 0, load() { this.loads += 1; return name === 'broken' ? Promise.reject(new Error('x')) : Promise.resolve(this); } }));
  let finish;
  const ready = new Promise((resolve) => { finish = resolve; });
  return { faces, status, ready, finish, forEach: (fn) => faces.forEach(fn) };
}

beforeEach(() => installReadingDom());

test('every face is loaded once the page has shown itself, failures included', async () => {
  const fonts = fakeFonts(['KaTeX_Main', 'Nunito', 'broken'], 'loaded');
  Object.defineProperty(document, 'fonts', { configurable: true, value: fonts });
  loadArticleFonts();
  assert.deepEqual(fonts.faces.map((f) => f.loads), [0, 0, 0], 'not before the page has been shown');
  await turn();
  assert.deepEqual(fonts.faces.map((f) => f.loads), [1, 1, 1]);
});

test('a long render waits for faces on the way, and only for them', async (t) => {
  await t.test('none loading: at once', () => {
    Object.defineProperty(document, 'fonts', { configurable: true, value: fakeFonts([], 'loaded') });
    let ran = false;
    whenArticleFontsReady(() => { ran = true; });
    assert.equal(ran, true);
  });
  await t.test('loading: once they are in', async () => {
    const fonts = fakeFonts(['KaTeX_Math'], 'loading');
    Object.defineProperty(document, 'fonts', { configurable: true, value: fonts });
    let ran = false;
    whenArticleFontsReady(() => { ran = true; });
    await turn();
    assert.equal(ran, false);
    fonts.finish();
    await turn();
    assert.equal(ran, true);
  });
});
