import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeHost, installPage, startupAsked } from './support/page-env.js';

const host = createFakeHost();
const page = installPage({ host });
const { appState, viewState } = await import('../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../web/scripts/startup.js');
const { activateFile } = await import('../../web/scripts/documents/activation.js');
const { renderTabs } = await import('../../web/scripts/documents/tab-strip.js');
const { switchToPreview, toggleSourceMode } = await import('../../web/scripts/editing/view-modes.js');

const asked = startupAsked(host);
runStartupSequence();
await asked;
const { byId } = page;

let writeAnswer;
host.commands.write_file = (args) => writeAnswer(args);

async function openDoc({ path = '/notes/a.md', text = '# A\n\nfirst', dirty } = {}) {
  const doc = { id: Date.now() + Math.random(), name: 'a.md', size: text.length, text, loaded: true, path, encoding: 'UTF-8', dirty };
  appState.files.splice(0, appState.files.length, doc);
  await activateFile(doc.id);
  await page.settle();
  return doc;
}

const modeButtonsOn = () => ['preview-btn', 'src-btn', 'wysiwyg-btn', 'split-btn'].filter((id) => byId(id).classList.contains('on'));

beforeEach(() => {
  if (viewState.viewMode !== 'preview') switchToPreview();
  host.calls.length = 0;
  writeAnswer = ({ content }) => ({ content: '', name: 'a.md', size: content.length });
  byId('toast').classList.remove('on');
});

test('without a document the source toggle does nothing and says nothing', () => {
  appState.files.splice(0);
  appState.active = null;
  page.click('src-btn');
  assert.equal(viewState.viewMode, 'preview');
  assert.equal(page.toast(), null);
  assert.equal(byId('welcome').style.display, '');
});

test('the source view opens on the document and its button toggles back', async () => {
  await openDoc();
  page.click('src-btn');
  assert.equal(viewState.viewMode, 'source');
  assert.ok(byId('source-view').classList.contains('on'));
  assert.equal(byId('source-code').value, '# A\n\nfirst');
  assert.deepEqual([byId('welcome').style.display, byId('content').style.display], ['none', 'none']);
  assert.deepEqual(modeButtonsOn(), ['src-btn']);
  page.click('src-btn');
  assert.equal(viewState.viewMode, 'preview');
  assert.ok(!byId('source-view').classList.contains('on'));
  assert.equal(byId('content').style.display, 'block');
  assert.deepEqual(modeButtonsOn(), ['preview-btn']);
  assert.deepEqual(host.commandCalls('write_file'), [], 'nothing changed, nothing written');
});

test('typing marks the document unsaved at once; its text changes only on leaving', async () => {
  const doc = await openDoc();
  toggleSourceMode();
  assert.ok(byId('save-btn').disabled);
  page.type('source-code', '# A\n\nsecond');
  assert.ok(doc.dirty);
  assert.equal(doc.text, '# A\n\nfirst');
  assert.ok(!byId('save-btn').disabled);
  assert.ok(byId('tabs').querySelector('.tab.on .tab-dirty-dot'));
});

// Leaving the source view after a change: re-render, then the write and its outcome.
test('write-back when the source view is left', async (t) => {
  const rows = [
    { name: 'written', answer: () => ({ content: '', name: 'a.md', size: 9 }), toast: '已保存', dirty: false },
    { name: 'answer with error', answer: () => ({ content: '', name: '', size: 0, error: 'Permission denied (os error 13)' }),
      toast: '自动保存失败', dirty: true },
    { name: 'rejected call', answer: () => { throw 'channel closed'; }, toast: '自动保存失败', dirty: true },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      const doc = await openDoc();
      writeAnswer = row.answer;
      toggleSourceMode();
      page.type('source-code', '# B\n\nchanged');
      page.click('preview-btn');
      assert.equal(doc.text, '# B\n\nchanged');
      assert.equal(byId('content').querySelector('h1').textContent, 'B', 'rendered before the answer');
      assert.deepEqual(host.commandCalls('write_file'), [{ filePath: '/notes/a.md', content: '# B\n\nchanged' }]);
      await page.settle();
      assert.equal(page.toast(), row.toast);
      assert.equal(Boolean(doc.dirty), row.dirty);
      assert.equal(byId('save-btn').disabled, !row.dirty);
      assert.equal(Boolean(byId('tabs').querySelector('.tab-dirty-dot')), row.dirty);
    });
  }
});

test('no write-back: unchanged text, a document without a path', async (t) => {
  await t.test('an edit that ends with the earlier text stays unsaved and is neither rendered nor written', async () => {
    const doc = await openDoc();
    toggleSourceMode();
    page.type('source-code', 'x');
    page.type('source-code', '# A\n\nfirst');
    byId('content').innerHTML = '<p>untouched</p>';
    page.click('preview-btn');
    await page.settle();
    assert.ok(doc.dirty);
    assert.equal(byId('content').innerHTML, '<p>untouched</p>');
    assert.deepEqual(host.commandCalls('write_file'), []);
  });
  await t.test('a new document is rendered and stays unsaved, without a toast', async () => {
    const doc = await openDoc({ path: null });
    toggleSourceMode();
    page.type('source-code', '# New');
    page.click('preview-btn');
    await page.settle();
    assert.equal(byId('content').querySelector('h1').textContent, 'New');
    assert.ok(doc.dirty);
    assert.deepEqual(host.commandCalls('write_file'), []);
    assert.equal(page.toast(), null);
  });
});

test('a write-back answered after a newer edit leaves the document unsaved', async () => {
  const doc = await openDoc();
  const finish = [];
  writeAnswer = () => new Promise((resolve) => finish.push(resolve));
  toggleSourceMode();
  page.type('source-code', 'one');
  switchToPreview();
  toggleSourceMode();
  page.type('source-code', 'two');
  switchToPreview();
  assert.deepEqual(host.commandCalls('write_file').map((a) => a.content), ['one', 'two']);
  finish[0]({ content: '', name: 'a.md', size: 3 });
  await page.settle();
  assert.ok(doc.dirty, 'the first answer is about older text');
  finish[1]({ content: '', name: 'a.md', size: 3 });
  await page.settle();
  assert.ok(!doc.dirty);
});

test('the save button follows the active document', async () => {
  const clean = await openDoc();
  const dirty = { ...clean, id: clean.id + 1, name: 'b.md', dirty: true };
  appState.files.push(dirty);
  renderTabs();
  assert.ok(byId('save-btn').disabled);
  await activateFile(dirty.id);
  assert.ok(!byId('save-btn').disabled);
  await activateFile(clean.id);
  assert.ok(byId('save-btn').disabled);
});
