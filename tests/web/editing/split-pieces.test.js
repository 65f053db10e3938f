// The split editor's small rules: line numbers, the width share, Tab, the scroll mapping.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPage } from '../support/page-env.js';

const page = installPage();
const { byId } = page;
// The page's origin has no storage of its own in jsdom.
const stored = new Map();
globalThis.localStorage = {
  getItem: (key) => (stored.has(key) ? stored.get(key) : null),
  setItem: (key, value) => stored.set(key, String(value)),
};
const { appState, viewState, readSplitRatio } = await import('../../../web/scripts/shell/state.js');
const { lineCount, numbersText, numbersLength, showLineCount, updateLineNumbers } =
  await import('../../../web/scripts/editing/line-numbers.js');
const { clampSplitRatio, draggedSplitRatio, applySplitRatio, storeSplitRatio } =
  await import('../../../web/scripts/editing/split-ratio.js');
const { typeTab } = await import('../../../web/scripts/editing/split-tab-key.js');
const { syncedScrollTop, setupSplitSync } = await import('../../../web/scripts/editing/split-scroll-sync.js');
const { setupSplitDivider } = await import('../../../web/scripts/editing/split-divider.js');

test('line count: line feeds plus one', () => {
  for (const [text, count] of [['', 1], ['a', 1], ['a\n', 2], ['\n', 2], ['a\nb', 2], ['a\r\nb\r\n', 3], ['\n\n\n', 4]]) {
    assert.equal(lineCount(text), count, JSON.stringify(text));
  }
});

test('the numbers text is 1 to n, each with its line feed, and its length is counted by digits', () => {
  assert.equal(numbersText(1, 3), '1\n2\n3\n');
  for (const n of [0, 1, 9, 10, 99, 100, 1234, 10000]) assert.equal(numbersLength(n), numbersText(1, n).length, `n=${n}`);
});

test('the column grows and shrinks at its end and always equals a full rebuild', () => {
  const column = page.document.createElement('div');
  for (const count of [1, 3, 12, 11, 105, 2, 2, 1000, 1]) {
    showLineCount(column, count);
    assert.equal(column.textContent, numbersText(1, count), `count ${count}`);
  }
  // Something else wrote into the column: it is rebuilt whole.
  column.innerHTML = '<b>x</b>';
  showLineCount(column, 4);
  assert.equal(column.textContent, numbersText(1, 4));
});

test('updateLineNumbers numbers the text area: an empty text shows 1, a final line feed adds an empty line', () => {
  const area = byId('split-textarea');
  for (const [text, shown] of [['', '1\n'], ['a\n', '1\n2\n'], ['# T\n\nx', '1\n2\n3\n']]) {
    area.value = text;
    updateLineNumbers();
    assert.equal(byId('line-numbers').textContent, shown);
  }
});

test('the stored share: missing, zero or no number gives 0.5, other numbers stay unclamped', () => {
  const rows = [[null, 0.5], ['0', 0.5], ['abc', 0.5], ['0.3', 0.3], ['0.95', 0.95], ['Infinity', 0.5]];
  for (const [stored, ratio] of rows) assert.equal(readSplitRatio(() => stored), ratio, String(stored));
});

test('clamping and the dragged share', () => {
  assert.deepEqual([0, 0.2, 0.5, 0.8, 1].map(clampSplitRatio), [0.2, 0.2, 0.5, 0.8, 0.8]);
  const drag = { startWidth: 500, startX: 500, containerWidth: 1000 };
  const rows = [[500, 0.5], [600, 0.6], [-400, 0.2], [2000, 0.8]];
  for (const [x, ratio] of rows) assert.equal(draggedSplitRatio({ ...drag, x }), ratio, `x=${x}`);
  assert.equal(draggedSplitRatio({ ...drag, x: 600, containerWidth: 0 }), null, 'a hidden container gives no share');
});

test('applySplitRatio sizes the editor pane; storing writes the number as text', () => {
  appState.splitRatio = 0.3;
  applySplitRatio();
  assert.equal(byId('split-editor').style.width, '30%');
  assert.equal(byId('split-editor').style.flex, '0 0 30%');
  assert.match(byId('split-preview').style.flex, /^1( 1 0%)?$/);
  storeSplitRatio();
  assert.equal(localStorage.getItem('zv-split-ratio'), '0.3');
});

test('a press on the divider without a move stores the unchanged share; only in the split view', () => {
  setupSplitDivider();
  const divider = byId('split-divider');
  const mouse = (type, target, clientX) => target.dispatchEvent(new page.window.MouseEvent(type, { bubbles: true, cancelable: true, clientX }));
  stored.clear();
  viewState.viewMode = 'preview';
  mouse('mousedown', divider, 100);
  assert.ok(!divider.classList.contains('dragging'));
  mouse('mouseup', page.document, 100);
  assert.equal(localStorage.getItem('zv-split-ratio'), null);

  viewState.viewMode = 'split';
  appState.splitRatio = 0.45;
  mouse('mousedown', divider, 100);
  assert.ok(divider.classList.contains('dragging'));
  assert.equal(page.document.body.style.cursor, 'col-resize');
  mouse('mouseup', page.document, 100);
  assert.ok(!divider.classList.contains('dragging'));
  assert.equal(page.document.body.style.cursor, '');
  assert.equal(localStorage.getItem('zv-split-ratio'), '0.45');
  viewState.viewMode = 'preview';
});

test('Tab and Shift+Tab put two spaces in place of the selection, caret after them', () => {
  const area = page.document.createElement('textarea');
  const rows = [
    { value: 'abc', start: 1, end: 1, shift: false, after: 'a  bc', caret: 3 },
    { value: 'abcdef', start: 1, end: 4, shift: false, after: 'a  ef', caret: 3 },
    { value: 'abc', start: 3, end: 3, shift: true, after: 'abc  ', caret: 5 },
    { value: '', start: 0, end: 0, shift: true, after: '  ', caret: 2 },
  ];
  for (const row of rows) {
    area.value = row.value;
    area.setSelectionRange(row.start, row.end);
    const event = new page.window.KeyboardEvent('keydown', { key: 'Tab', shiftKey: row.shift, cancelable: true });
    assert.equal(typeTab(event, area), true);
    assert.ok(event.defaultPrevented);
    assert.equal(area.value, row.after);
    assert.deepEqual([area.selectionStart, area.selectionEnd], [row.caret, row.caret]);
  }
  const other = new page.window.KeyboardEvent('keydown', { key: 'a', cancelable: true });
  assert.equal(typeTab(other, area), false);
  assert.ok(!other.defaultPrevented);
});

test('scroll mapping: the same fraction of the other range; nothing when either does not scroll', () => {
  const rows = [[0, 100, 400, 0], [50, 100, 400, 200], [100, 100, 400, 400], [30, 0, 400, null], [30, 100, 0, null], [30, -5, 100, null]];
  for (const [top, from, to, expected] of rows) assert.equal(syncedScrollTop(top, from, to), expected, `${top}/${from}->${to}`);
});

// jsdom lays nothing out: the panes' sizes are given to it.
function giveSize(element, scrollHeight, clientHeight) {
  Object.defineProperty(element, 'scrollHeight', { configurable: true, value: scrollHeight });
  Object.defineProperty(element, 'clientHeight', { configurable: true, value: clientHeight });
}

test('scrolling one pane moves the other once; its echo before the next frame is ignored', () => {
  const area = byId('split-textarea');
  const preview = byId('split-preview');
  giveSize(area, 1100, 100);
  giveSize(preview, 4100, 100);
  let tabs = 0;
  setupSplitSync({ onTab: () => { tabs += 1; } });
  page.runFrames();
  viewState.splitSyncing = false;

  area.scrollTop = 500;
  area.dispatchEvent(new page.window.Event('scroll'));
  assert.equal(preview.scrollTop, 2000);
  assert.equal(byId('line-numbers').scrollTop, area.scrollTop);
  // The preview's own scroll event, caused by the sync, arrives while the flag is set.
  preview.scrollTop = 2040;
  preview.dispatchEvent(new page.window.Event('scroll'));
  assert.equal(area.scrollTop, 500, 'the echo moved the editor back');
  page.runFrames();
  assert.equal(viewState.splitSyncing, false);

  preview.scrollTop = 1000;
  preview.dispatchEvent(new page.window.Event('scroll'));
  assert.equal(area.scrollTop, 250);
  page.runFrames();

  area.dispatchEvent(new page.window.KeyboardEvent('keydown', { key: 'Tab', cancelable: true }));
  assert.equal(tabs, 1, 'Tab asks for a preview');
});
