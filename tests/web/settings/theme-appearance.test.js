import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage } from '../support/shell-page.js';

const page = installShellPage({
  url: 'http://localhost/',
  storage: { 'zv-t': 'sepia', 'zv-code-font': 'Consolas', 'zv-show-toc': 'false', 'zv-line-nums': 'false' },
});
const { appState } = await import('../../../web/scripts/shell/state.js');
const { toggleTheme, applyStartupTheme } = await import('../../../web/scripts/settings/theme.js');
const {
  applyCodeFont, applyContentWidth, applyStartupAppearance,
} = await import('../../../web/scripts/settings/appearance.js');
const { byId } = page;

const codeTheme = () => byId('hljs-theme').getAttribute('href');
const themeIcon = () => (byId('thb').querySelector('circle') ? 'sun' : 'moon');
const themeNow = () => ({
  state: appState.theme, root: document.documentElement.dataset.theme, stored: localStorage.getItem('zv-t'),
  codeTheme: codeTheme(), icon: themeIcon(),
});

test('a stored theme the program never wrote starts dark-looking and toggles to dark', () => {
  applyStartupTheme();
  assert.deepEqual(themeNow(), { state: 'sepia', root: 'sepia', stored: 'sepia', codeTheme: '/lib/hljs/github-dark.min.css', icon: 'moon' });
  toggleTheme();
  assert.deepEqual(themeNow(), { state: 'dark', root: 'dark', stored: 'dark', codeTheme: '/lib/hljs/github-dark.min.css', icon: 'moon' });
});

test('the theme button switches theme, stored key, code theme and icon together', () => {
  byId('hljs-theme').setAttribute('href', '/lib/hljs/monokai.min.css');
  toggleTheme();
  assert.deepEqual(themeNow(), { state: 'light', root: 'light', stored: 'light', codeTheme: '/lib/hljs/github.min.css', icon: 'sun' });
  toggleTheme();
  assert.deepEqual(themeNow(), { state: 'dark', root: 'dark', stored: 'dark', codeTheme: '/lib/hljs/github-dark.min.css', icon: 'moon' });
});

test('the sun icon has eight rays from 9 to 11 units out', () => {
  toggleTheme();
  const rays = byId('thb').querySelector('path').getAttribute('d').match(/M[^M]+/g);
  assert.equal(rays.length, 8);
  for (const ray of rays) {
    const [x, y, dx, dy] = ray.match(/-?\d+(\.\d+)?/g).map(Number);
    const [x2, y2] = ray.includes('h') ? [x + dx, y] : ray.includes('v') ? [x, y + dx] : [x + dx, y + dy];
    const radii = [Math.hypot(x - 12, y - 12), Math.hypot(x2 - 12, y2 - 12)].map((r) => Math.round(r * 10) / 10).sort((a, b) => a - b);
    assert.deepEqual(radii, [9, 11], ray);
  }
  toggleTheme();
});

test('the code font rule is replaced, never added twice', () => {
  applyCodeFont('Fira Code');
  applyCodeFont('Source Code Pro');
  const rules = document.querySelectorAll('#dynamic-code-font');
  assert.equal(rules.length, 1);
  assert.equal(rules[0].parentElement, document.head);
  assert.match(rules[0].textContent, /font-family: 'Source Code Pro', monospace !important/);
});

test('a font name with quotes stays inside its rule', () => {
  applyCodeFont("x'; } body { display: none } .a { font: '");
  const sheet = byId('dynamic-code-font').sheet;
  assert.equal(sheet.cssRules.length, 1);
  assert.equal(sheet.cssRules[0].selectorText, '.prose pre code, #source-view textarea, #split-textarea, #line-numbers');
});

test('the content width applies to every content column present', () => {
  const editorColumn = document.createElement('div');
  editorColumn.className = 'milkdown';
  document.body.append(editorColumn);
  const widths = () => [byId('content'), byId('split-content'), editorColumn].map((e) => e.style.maxWidth);
  applyContentWidth(0);
  assert.deepEqual(widths(), ['100%', '100%', '100%']);
  applyContentWidth(900);
  assert.deepEqual(widths(), ['900px', '900px', '900px']);
  editorColumn.remove();
});

// Stored font size and width -> what start-up applies.
const STARTUP_CASES = [
  [{}, '16px', '740px'],
  [{ 'zv-fs': '20', 'zv-content-w': '640' }, '20px', '640px'],
  [{ 'zv-fs': 'abc', 'zv-content-w': 'abc' }, '16px', '740px'],
  [{ 'zv-fs': '0', 'zv-content-w': '0' }, '16px', '100%'],
];

test('start-up applies the stored font size and width, degrading texts the program never wrote', () => {
  for (const [stored, fontSize, width] of STARTUP_CASES) {
    localStorage.removeItem('zv-fs');
    localStorage.removeItem('zv-content-w');
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    applyStartupAppearance();
    assert.equal(document.documentElement.style.getPropertyValue('--content-fs'), fontSize, JSON.stringify(stored));
    assert.equal(byId('content').style.maxWidth, width, JSON.stringify(stored));
  }
});

test('start-up hides the outline button with its separator and the line numbers, and sets the code font', () => {
  applyStartupAppearance();
  assert.equal(byId('st-btn').style.display, 'none');
  assert.equal(byId('st-btn').nextElementSibling.style.display, 'none');
  assert.equal(byId('line-numbers').style.display, 'none');
  assert.match(byId('dynamic-code-font').textContent, /'Consolas', monospace/);
  assert.equal(document.body.style.fontFamily, '', 'the default content font stays the styles\' own');
});
