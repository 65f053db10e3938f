// The editors meeting the document list: a document still being read shown in the split
// view, the unsaved mark an editor's text gives while a question is open, a new document
// made from the split view, and the active document closed from an editor.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeHost, installPage, startupAsked } from '../support/page-env.js';
import { fakeLibrary } from '../support/fake-wysiwyg.js';

const host = createFakeHost();
const page = installPage({ host });
const { appState, viewState } = await import('../../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../../web/scripts/startup.js');
const { activateFile } = await import('../../../web/scripts/documents/activation.js');
const { closeFile } = await import('../../../web/scripts/documents/closing.js');
const { closeWindowWithCheck } = await import('../../../web/scripts/documents/window-close.js');
const { NEW_DOCUMENT_TEXT } = await import('../../../web/scripts/documents/new-document.js');
const { renderTabs } = await import('../../../web/scripts/documents/tab-strip.js');
const { openEditorText } = await import('../../../web/scripts/editing/current-text.js');
const { SPLIT_PREVIEW_DELAY_MS } = await import('../../../web/scripts/editing/split-preview.js');
const {
  switchToPreview, toggleSplitMode, toggleWysiwygMode, setWysiwygLibraryLoader,
} = await import('../../../web/scripts/editing/view-modes.js');

const asked = startupAsked(host);
runStartupSequence();
await asked;
const { byId } = page;
const library = fakeLibrary(page.document);
setWysiwygLibraryLoader(library.load);
host.commands.write_file = ({ content }) => ({ content: '', name: 'x.md', size: content.length });

const pause = () => new Promise((resolve) => setTimeout(resolve, SPLIT_PREVIEW_DELAY_MS + 50));

let serial = 0;
function record(name, fields = {}) {
  serial += 1;
  return { id: 1766000000000 + serial + 0.5, name, size: 4, text: `# ${name}\n`, loaded: true, path: `/docs/${name}`, encoding: 'utf-8', ...fields };
}

// A document whose reading is held until the test settles it.
function unread(name) {
  let settle;
  const bytes = new Promise((resolve, reject) => { settle = { resolve, reject }; });
  const doc = record(name, { text: '', loaded: false, path: null, fileObj: { arrayBuffer: () => bytes } });
  return { doc, read: (text) => settle.resolve(new TextEncoder().encode(text).buffer), fail: (error) => settle.reject(error) };
}

async function openDocs(...docs) {
  appState.files.splice(0, appState.files.length, ...docs);
  await activateFile(docs[0].id);
  renderTabs();
  await page.settle();
}

const splitArea = () => byId('split-textarea');
const tabDirty = (doc) => Boolean(byId('tabs').querySelector(`.tab[data-id="${doc.id}"] .tab-dirty-dot`));

beforeEach(async () => {
  if (byId('confirm-overlay').classList.contains('on')) page.answerConfirm(false);
  if (viewState.viewMode !== 'preview') switchToPreview();
  await page.settle();
  host.calls.length = 0;
});

// While the document is read the split editor holds nothing to edit: the earlier
// document's text must neither stay editable nor be taken by anyone.
test('a document still being read shown in the split view', async (t) => {
  const rows = [
    { name: 'read', settle: (pending) => pending.read('# Late\n\nbody\n'), text: '# Late\n\nbody\n', preview: 'Late body' },
    { name: 'reading fails', settle: (pending) => pending.fail(new Error('gone')), text: '', preview: '无法加载文件：gone' },
  ];
  const entries = [
    { name: 'activated in the split view', enter: (first, pending) => {
      toggleSplitMode();
      page.type('split-textarea', '# first.md\n\ntyped');
      const activating = activateFile(pending.doc.id);
      assert.equal(first.text, '# first.md\n\ntyped', 'the earlier document took its text');
      return activating;
    } },
    { name: 'the split view entered meanwhile', enter: (first, pending) => {
      const activating = activateFile(pending.doc.id);
      toggleSplitMode();
      return activating;
    } },
  ];
  for (const [row, entry] of rows.flatMap((r) => entries.map((e) => [r, e]))) {
    await t.test(`${row.name}, ${entry.name}`, async () => {
      const first = record('first.md');
      const pending = unread('late.md');
      await openDocs(first, pending.doc);
      const activating = entry.enter(first, pending);
      assert.equal(splitArea().value, '');
      assert.ok(splitArea().readOnly);
      assert.equal(viewState.splitDocId, null);
      assert.equal(openEditorText(), null, 'nothing to take from the editor');
      assert.equal(byId('split-content').textContent, '正在加载文件...');
      assert.equal(byId('line-numbers').textContent, '1\n');

      row.settle(pending);
      await activating;
      await page.settle();
      await pause();
      assert.equal(viewState.viewMode, 'split');
      assert.equal(splitArea().value, row.text);
      assert.equal(splitArea().readOnly, !pending.doc.loaded);
      assert.equal(byId('split-content').textContent.replace(/\s+/g, ' ').trim(), row.preview);
      assert.equal(pending.doc.dirty, undefined);
    });
  }
});

// Neither way back out of a held editor leaves it locked: another document refilling it
// in the split view, or the view left and entered again.
test('the split editor is released when it is filled again', async (t) => {
  const rows = [
    { name: 'another document is activated', back: (first) => activateFile(first.id) },
    { name: 'the view is left and entered again', back: async (first) => {
      toggleSplitMode();
      await activateFile(first.id);
      toggleSplitMode();
    } },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      const first = record('first.md');
      const pending = unread('broken.md');
      await openDocs(first, pending.doc);
      toggleSplitMode();
      const activating = activateFile(pending.doc.id);
      pending.fail(new Error('unreadable'));
      await activating;
      assert.ok(splitArea().readOnly);
      await row.back(first);
      await page.settle();
      assert.equal(viewState.viewMode, 'split');
      assert.equal(splitArea().value, '# first.md\n');
      assert.ok(!splitArea().readOnly);
      assert.equal(viewState.splitDocId, first.id);
    });
  }
});

// Text typed a moment ago is taken into the active document when another question comes
// up: its tab shows the unsaved mark while the question is open.
test('an editor\'s text taken while a question is open shows on the tabs at once', async (t) => {
  const rows = [
    { name: 'closing another document', act: (other) => closeFile(other.id) },
    { name: 'closing the window', act: () => closeWindowWithCheck() },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      const active = record('active.md');
      const other = record('other.md', { dirty: true });
      await openDocs(active, other);
      toggleSplitMode();
      page.type('split-textarea', '# active.md\n\njust typed');
      const answered = row.act(other);
      await page.settle();
      assert.ok(page.confirmShown());
      assert.ok(active.dirty);
      assert.ok(tabDirty(active), 'the unsaved mark shows while the question is open');
      assert.ok(!byId('save-btn').disabled);
      page.answerConfirm(false);
      await answered;
      assert.equal(active.text, '# active.md\n\njust typed');
    });
  }
});

test('a new document made from the split view takes nothing of the earlier one', async () => {
  const first = record('first.md');
  await openDocs(first);
  toggleSplitMode();
  page.type('split-textarea', '# first.md\n\nQQ');
  page.key({ key: 'n', ctrlKey: true });
  await page.settle();
  await pause();
  const made = appState.files.at(-1);
  assert.notEqual(made, first);
  assert.equal(appState.active, made.id);
  assert.equal(made.text, NEW_DOCUMENT_TEXT);
  assert.equal(first.text, '# first.md\n\nQQ');
  assert.equal(viewState.viewMode, 'source');
  assert.equal(byId('source-code').value, NEW_DOCUMENT_TEXT);
  toggleSplitMode();
  assert.equal(splitArea().value, NEW_DOCUMENT_TEXT);
  assert.equal(made.text, NEW_DOCUMENT_TEXT);
});

// Closing the shown document from an editor: back to the reading view on the next one,
// the editor put away without writing anything.
test('closing the active document from an editor', async (t) => {
  const rows = [
    { mode: 'split', enter: toggleSplitMode, shown: () => byId('split-container').classList.contains('on') },
    { mode: 'wysiwyg', enter: toggleWysiwygMode,
      shown: () => byId('wysiwyg-view').style.display !== 'none' || Boolean(viewState.wysiwygEditor) },
  ];
  for (const row of rows) {
    await t.test(row.mode, async () => {
      const closing = record('closing.md');
      const next = record('next.md');
      await openDocs(closing, next);
      row.enter();
      await page.settle();
      assert.equal(viewState.viewMode, row.mode);
      await closeFile(closing.id);
      await page.settle();
      assert.equal(viewState.viewMode, 'preview');
      assert.ok(!row.shown());
      assert.equal(byId('wysiwyg-view').querySelectorAll('.milkdown').length, 0);
      assert.equal(appState.active, next.id);
      assert.deepEqual(appState.files, [next]);
      assert.equal(byId('content').style.display, 'block');
      assert.equal(byId('content').querySelector('h1').textContent, 'next.md');
      assert.ok(byId('preview-btn').classList.contains('on'));
      assert.deepEqual(host.commandCalls('write_file'), []);
    });
  }
});
