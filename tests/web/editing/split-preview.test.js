// The split editor's preview and its way into the document record: after a pause, only
// into the record the editor was filled from.
import { test, beforeEach, afterEach, mock } from 'node:test';
import assert from 'node:assert/strict';
import { installPage } from '../support/page-env.js';

const page = installPage();
const { byId } = page;
const { appState, viewState } = await import('../../../web/scripts/shell/state.js');
const { renderTabs } = await import('../../../web/scripts/documents/tab-strip.js');
const { setDocumentChangeListener } = await import('../../../web/scripts/editing/document-changes.js');
setDocumentChangeListener(renderTabs);
const {
  fillSplitEditor, splitEditorTextFor, renderSplitPreview, scheduleSplitRender, stopSplitPreview, SPLIT_PREVIEW_DELAY_MS,
} = await import('../../../web/scripts/editing/split-preview.js');

function openDocs(...texts) {
  const docs = texts.map((text, i) => ({ id: 200 + i + Math.random(), name: `d${i}.md`, size: text.length, text, loaded: true, encoding: 'utf-8', path: null }));
  appState.files.splice(0, appState.files.length, ...docs);
  appState.active = docs[0].id;
  viewState.viewMode = 'split';
  fillSplitEditor(docs[0]);
  return docs;
}

function typeInEditor(text) {
  byId('split-textarea').value = text;
  scheduleSplitRender();
}

const outline = () => [...byId('toc').querySelectorAll('[data-id]')].map((e) => e.textContent.trim());

beforeEach(() => {
  mock.timers.reset();
  mock.timers.enable({ apis: ['setTimeout'] });
});

afterEach(() => {
  stopSplitPreview();
  mock.timers.reset();
  viewState.viewMode = 'preview';
});

test('filling the editor and rendering without a change marks nothing unsaved', () => {
  const [doc] = openDocs('# Start\n\nbody');
  renderSplitPreview();
  assert.equal(doc.dirty, undefined);
  assert.equal(byId('split-content').querySelector('h1').textContent, 'Start');
  assert.equal(byId('wc').textContent, '3 词 · 13 字符');
  assert.ok(byId('save-btn').disabled);
});

test('typing: line numbers at once, then after the pause the record, preview, outline, count, tab and save button', () => {
  const [doc] = openDocs('# Start');
  typeInEditor('# Start\n\n## Next\n');
  assert.equal(byId('line-numbers').textContent, '1\n2\n3\n4\n');
  mock.timers.tick(SPLIT_PREVIEW_DELAY_MS - 1);
  assert.equal(doc.text, '# Start', 'nothing before the pause');
  typeInEditor('# Start\n\n## Next\n\nword');
  mock.timers.tick(SPLIT_PREVIEW_DELAY_MS - 1);
  assert.equal(doc.text, '# Start', 'a keystroke restarts the wait');
  mock.timers.tick(1);
  assert.equal(doc.text, '# Start\n\n## Next\n\nword');
  assert.equal(doc.dirty, true);
  assert.deepEqual([...byId('split-content').querySelectorAll('h1, h2')].map((h) => h.textContent), ['Start', 'Next']);
  assert.deepEqual(outline(), ['Start', 'Next']);
  assert.equal(byId('wc').textContent, '5 词 · 22 字符');
  assert.ok(byId('tabs').querySelector('.tab.on .tab-dirty-dot'));
  assert.ok(!byId('save-btn').disabled);
});

test('an empty text: no words, an empty preview', () => {
  const [doc] = openDocs('x');
  typeInEditor('');
  mock.timers.tick(SPLIT_PREVIEW_DELAY_MS);
  assert.equal(doc.text, '');
  assert.equal(byId('split-content').innerHTML.trim(), '');
  assert.equal(byId('wc').textContent, '0 词 · 0 字符');
  assert.equal(byId('line-numbers').textContent, '1\n');
});

// Another document becomes active while the editor still holds the earlier one's text
// (its refill comes in a later task): neither a pending preview nor a take-back may move
// that text into the newly active record.
test('the record-switch race', async (t) => {
  const rows = [
    { name: 'pending preview fires after the switch', act: () => mock.timers.tick(SPLIT_PREVIEW_DELAY_MS) },
    { name: 'preview asked for before the refill', act: () => renderSplitPreview() },
  ];
  for (const row of rows) {
    await t.test(row.name, () => {
      const [first, second] = openDocs('first', 'second');
      typeInEditor('first, edited');
      appState.active = second.id;
      row.act();
      assert.equal(second.text, 'second');
      assert.equal(second.dirty, undefined);
      assert.equal(splitEditorTextFor(second), null);
      assert.equal(splitEditorTextFor(first), 'first, edited');
      // After the refill the editor serves the new document.
      fillSplitEditor(second);
      byId('split-textarea').value = 'second, edited';
      renderSplitPreview();
      assert.equal(second.text, 'second, edited');
      assert.equal(first.text, 'first');
    });
  }
});

test('a pending preview does nothing once the split view is left', () => {
  const [doc] = openDocs('# A');
  typeInEditor('# B');
  viewState.viewMode = 'preview';
  const before = byId('split-content').innerHTML;
  mock.timers.tick(SPLIT_PREVIEW_DELAY_MS);
  assert.equal(doc.text, '# A');
  assert.equal(byId('split-content').innerHTML, before);
});
