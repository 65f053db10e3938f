import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeHost, installPage, startupAsked } from './support/page-env.js';
import { fakeLibrary } from './support/fake-wysiwyg.js';

const host = createFakeHost();
const page = installPage({ host });
const { appState, viewState } = await import('../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../web/scripts/startup.js');
const { activateFile } = await import('../../web/scripts/documents/activation.js');
const { renderTabs } = await import('../../web/scripts/documents/tab-strip.js');
const {
  switchToPreview, toggleSourceMode, toggleSplitMode, toggleWysiwygMode, setWysiwygLibraryLoader,
} = await import('../../web/scripts/editing/view-modes.js');
const { WYSIWYG_FEEDBACK_DELAY_MS } = await import('../../web/scripts/editing/wysiwyg-editor.js');

const asked = startupAsked(host);
runStartupSequence();
await asked;
const { byId } = page;
let library = fakeLibrary(page.document);
setWysiwygLibraryLoader(() => library.load());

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

beforeEach(async () => {
  // Leaving an editor may write back; its answer must not land in the next test.
  if (viewState.viewMode !== 'preview') switchToPreview();
  await page.settle();
  library = fakeLibrary(page.document);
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

test('without a document the WYSIWYG and split toggles say so, by key and by button', async (t) => {
  const rows = [
    { name: 'Ctrl+E', act: () => page.key({ key: 'e', ctrlKey: true }) },
    { name: 'Ctrl+\\', act: () => page.key({ key: '\\', ctrlKey: true }) },
    { name: 'WYSIWYG button', act: () => page.click('wysiwyg-btn') },
    { name: 'split button', act: () => page.click('split-btn') },
  ];
  for (const row of rows) {
    await t.test(row.name, () => {
      appState.files.splice(0);
      appState.active = null;
      byId('toast').classList.remove('on');
      row.act();
      assert.equal(page.toast(), '请先打开文件');
      assert.equal(viewState.viewMode, 'preview');
      assert.deepEqual(modeButtonsOn(), ['preview-btn']);
    });
  }
});

test('entering the split view marks nothing, focuses the editor and sets its numbers and width', async () => {
  const doc = await openDoc();
  appState.splitRatio = 0.35;
  toggleSplitMode();
  assert.equal(viewState.viewMode, 'split');
  assert.ok(byId('split-container').classList.contains('on'));
  assert.equal(byId('split-textarea').value, '# A\n\nfirst');
  assert.equal(page.document.activeElement, byId('split-textarea'));
  assert.equal(byId('line-numbers').textContent, '1\n2\n3\n');
  assert.equal(byId('split-editor').style.width, '35%');
  assert.deepEqual(modeButtonsOn(), ['split-btn']);
  assert.equal(doc.dirty, undefined);
  assert.ok(byId('save-btn').disabled);
  assert.ok(!byId('tabs').querySelector('.tab-dirty-dot'));
  appState.splitRatio = 0.5;
});

// Leaving the split view renders the reading area again, changed or not, and never writes
// (the document has a file): the split editor is no write-back editor.
test('leaving the split view', async (t) => {
  const rows = [
    { name: 'unchanged', typed: null, heading: 'A', dirty: undefined },
    { name: 'changed', typed: '# Split typed', heading: 'Split typed', dirty: true },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      const doc = await openDoc();
      toggleSplitMode();
      if (row.typed) page.type('split-textarea', row.typed);
      byId('content').innerHTML = '<p>stale</p>';
      page.key({ key: '\\', ctrlKey: true });
      await page.settle();
      assert.equal(viewState.viewMode, 'preview');
      assert.ok(!byId('split-container').classList.contains('on'));
      assert.equal(byId('content').style.display, 'block');
      assert.equal(byId('content').querySelector('h1')?.textContent, row.heading);
      assert.equal(doc.dirty, row.dirty);
      assert.deepEqual(host.commandCalls('write_file'), []);
    });
  }
});

test('from the source view straight to the split view: written back first, opened on that text', async () => {
  const doc = await openDoc();
  toggleSourceMode();
  page.type('source-code', '# From source');
  page.key({ key: '\\', ctrlKey: true });
  assert.deepEqual(host.commandCalls('write_file'), [{ filePath: '/notes/a.md', content: '# From source' }]);
  assert.equal(viewState.viewMode, 'split');
  assert.equal(byId('split-textarea').value, '# From source');
  assert.equal(byId('split-content').querySelector('h1').textContent, 'From source');
  await page.settle();
  assert.equal(page.toast(), '已保存');
  assert.ok(!doc.dirty);
});

// Leaving the WYSIWYG view writes only after an edit, measured against the text the editor
// opened with: the feedback has usually copied the edit into the record already.
test('leaving the WYSIWYG view', async (t) => {
  const rows = [
    { name: 'after the feedback copied an edit', edit: '# Rich edit\n', written: true, heading: 'Rich edit' },
    { name: 'without an edit', edit: null, written: false, heading: null },
    { name: 'after the editor could not be built', fail: true, written: false, heading: null },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      const doc = await openDoc();
      if (row.fail) library = fakeLibrary(page.document, { fail: new Error('no schema') });
      const logged = t.mock.method(console, 'error', () => {});
      toggleWysiwygMode();
      await page.settle();
      assert.equal(viewState.viewMode, 'wysiwyg');
      if (row.edit) {
        library.built[0].type(row.edit);
        await new Promise((resolve) => setTimeout(resolve, WYSIWYG_FEEDBACK_DELAY_MS + 50));
        assert.equal(doc.text, row.edit, 'the feedback copied the edit');
      }
      byId('content').innerHTML = '<p>stale</p>';
      page.key({ key: 'e', ctrlKey: true });
      await page.settle();
      assert.equal(logged.mock.callCount(), row.fail ? 1 : 0);
      logged.mock.restore();
      assert.equal(viewState.viewMode, 'preview');
      assert.equal(byId('wysiwyg-view').style.display, 'none');
      assert.equal(viewState.wysiwygEditor, null);
      assert.deepEqual(host.commandCalls('write_file'), row.written ? [{ filePath: '/notes/a.md', content: row.edit }] : []);
      if (row.heading) assert.equal(byId('content').querySelector('h1').textContent, row.heading);
      else assert.equal(byId('content').innerHTML, '<p>stale</p>', 'nothing rendered again');
      assert.equal(doc.text, row.edit ?? '# A\n\nfirst');
      assert.equal(Boolean(doc.dirty), false);
      assert.equal(page.toast(), row.written ? '已保存' : null);
    });
  }
});
