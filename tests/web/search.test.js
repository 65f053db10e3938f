import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { appState } from '../../web/scripts/shell/state.js';
import { renderMarkdown } from '../../web/scripts/reading/render-markdown.js';
import { pendingFormula } from '../../web/scripts/reading/pending-formulas.js';
import { highlightMatches } from '../../web/scripts/reading/highlight-matches.js';
import { setupSearch, toggleSearch, stepMatch } from '../../web/scripts/reading/search.js';

let page;
const byId = (id) => document.getElementById(id);

beforeEach(() => {
  page = installReadingDom();
  appState.sm = [];
  appState.si = -1;
  setupSearch();
});

function showDocument(html) {
  byId('content').innerHTML = `<article class="prose">${html}</article>`;
}

function type(query) {
  const input = byId('si');
  input.value = query;
  input.dispatchEvent(new window.Event('input'));
}

function press(key, shiftKey = false) {
  const event = new window.KeyboardEvent('keydown', { key, shiftKey, cancelable: true, bubbles: true });
  byId('si').dispatchEvent(event);
  return event;
}

const marks = () => [...byId('content').querySelectorAll('mark.s')].map((m) => m.textContent);
const counter = () => byId('scc').textContent;
const current = () => byId('content').querySelector('mark.s.cur')?.textContent ?? null;

test('what a query finds', async (t) => {
  const cases = [
    { name: 'dots are literal', html: '<p>a.b axb</p>', query: 'a.b', marks: ['a.b'] },
    { name: 'brackets are literal', html: '<p>f(x) and x</p>', query: '(x)', marks: ['(x)'] },
    { name: 'every special character is literal', html: '<p>^$*+?{}[]|\\ end</p>', query: '^$*+?{}[]|\\', marks: ['^$*+?{}[]|\\'] },
    { name: 'letter case is ignored, the document keeps its own', html: '<p>foo Foo FOO</p>', query: 'FOO', marks: ['foo', 'Foo', 'FOO'] },
    { name: 'matches do not overlap (four)', html: '<p>aaaa</p>', query: 'aa', marks: ['aa', 'aa'] },
    { name: 'matches do not overlap (three)', html: '<p>aaa</p>', query: 'aa', marks: ['aa'] },
    { name: 'inner spaces are searched', html: '<p>a b ab a  b</p>', query: ' a b ', marks: ['a b'] },
    { name: 'code blocks are searched', html: '<pre><code class="hljs"><span>let</span> x = 1;</code></pre>', query: 'x = 1', marks: ['x = 1'] },
    { name: 'phrases split by markup are not found', html: '<p>hello <b>wor</b>ld</p>', query: 'world', marks: [] },
    { name: 'Chinese text', html: '<p>中文搜索，中文</p>', query: '中文', marks: ['中文', '中文'] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      showDocument(c.html);
      type(c.query);
      assert.deepEqual(marks(), c.marks);
      assert.equal(counter(), c.marks.length ? `1/${c.marks.length}` : '0/0');
      assert.equal(appState.si, c.marks.length ? 0 : -1);
    });
  }
});

test('formulas, typeset or waiting to be, scripts, styles, images and drawings are not searched', () => {
  showDocument(renderMarkdown('y in prose $y$\n\n<svg><text>y</text></svg>')
    + `<p>${pendingFormula({ source: 'y', display: false }).outerHTML}</p>`
    + '<style>.y{}</style><img alt="y"><mark>y</mark>');
  type('y');
  assert.deepEqual(marks(), ['y']);
  assert.equal(byId('content').querySelector('.katex mark'), null);
  assert.equal(byId('content').querySelector('.formula-pending mark'), null);
  showDocument('<p><span class="formula-pending">y</span> is the document\'s own</p>');
  type('y');
  assert.deepEqual(marks(), ['y'], 'a look-alike of the document\'s own is searched');
  assert.equal(byId('content').querySelector('svg mark'), null);
});

test('stepping wraps around both ways', () => {
  showDocument('<p>one x</p><p>two x</p><p>three x</p>');
  type('x');
  const seen = [[counter(), current()]];
  const enter = press('Enter');
  assert.equal(enter.defaultPrevented, true);
  seen.push([counter()]);
  press('Enter');
  seen.push([counter()]);
  press('Enter');
  seen.push([counter()]);
  press('Enter', true);
  seen.push([counter()]);
  byId('snx').click();
  seen.push([counter()]);
  byId('spv').click();
  seen.push([counter()]);
  assert.deepEqual(seen, [['1/3', 'x'], ['2/3'], ['3/3'], ['1/3'], ['3/3'], ['1/3'], ['3/3']]);
  const all = byId('content').querySelectorAll('mark.s');
  assert.deepEqual([...all].map((m) => m.classList.contains('cur')), [false, false, true]);
  assert.equal(page.scrolledIntoView.at(-1).element, all[2]);
  assert.deepEqual(page.scrolledIntoView.at(-1).options, { behavior: 'smooth', block: 'center' });
});

test('a match in a part still waiting to be styled lets its part go before it is scrolled to', () => {
  showDocument('<p>one x</p><div class="pending-part held"><p>two x</p></div><div class="pending-part held"><p>three</p></div>');
  const [first, second] = byId('content').querySelectorAll('.pending-part');
  type('x');
  assert.equal(first.classList.contains('held'), true, 'the first match is outside the parts');
  press('Enter');
  assert.equal(page.scrolledIntoView.at(-1).element.closest('.pending-part'), first);
  assert.deepEqual([first, second].map((part) => part.classList.contains('held')), [false, true]);
});

test('other keys and steps without matches do nothing', () => {
  showDocument('<p>text</p>');
  type('zzz');
  const other = press('a');
  assert.equal(other.defaultPrevented, false);
  stepMatch(1);
  assert.equal(counter(), '0/0');
  assert.equal(appState.si, -1);
});

test('a new query clears the previous marks and merges the text again', () => {
  showDocument('<p>alpha beta</p>');
  type('alpha');
  type('beta');
  assert.deepEqual(marks(), ['beta']);
  type('   ');
  const p = byId('content').querySelector('p');
  assert.deepEqual([p.childNodes.length, p.textContent], [1, 'alpha beta']);
  assert.deepEqual([byId('si').value, counter(), appState.sm, appState.si], ['', '0/0', [], -1]);
});

test('with no document, typing leaves the counter as it was', () => {
  showDocument('<p>x x</p>');
  type('x');
  byId('content').innerHTML = '';
  type('x');
  assert.equal(counter(), '1/2');
});

test('a re-render keeps the stale count until the next input, step or close', () => {
  showDocument('<p>x x</p>');
  type('x');
  showDocument('<p>x</p>');
  stepMatch(1);
  assert.equal(counter(), '2/2');
  assert.deepEqual(marks(), []);
});

test('the bar: open, close with reset, reopen empty', () => {
  showDocument('<p>x</p>');
  byId('tsb').click();
  assert.equal(byId('search-bar').classList.contains('on'), true);
  assert.equal(byId('tsb').classList.contains('on'), true);
  assert.equal(document.activeElement, byId('si'));
  assert.equal(counter(), '0/0', 'opening does not search');
  type('x');
  assert.equal(counter(), '1/1');
  byId('scl').click();
  assert.equal(byId('search-bar').classList.contains('on'), false);
  assert.equal(byId('tsb').classList.contains('on'), false);
  assert.deepEqual([marks(), byId('si').value, counter()], [[], '', '0/0']);
  toggleSearch();
  assert.deepEqual([byId('si').value, counter()], ['', '0/0']);
});

test('highlightMatches leaves white-space text alone and splits the rest in order', () => {
  const holder = document.createElement('div');
  holder.innerHTML = '<p>  </p><p>xaxbx</p>';
  highlightMatches(holder, /x/gi);
  assert.equal(holder.innerHTML, '<p>  </p><p><mark class="s">x</mark>a<mark class="s">x</mark>b<mark class="s">x</mark></p>');
});
