// The WYSIWYG editor's page side with a stand-in for the editor library (jsdom cannot run
// the real one): one editor at a time, the 300 ms feedback, reports that come too late.
import { test, beforeEach, afterEach, mock } from 'node:test';
import assert from 'node:assert/strict';
import { installPage } from '../support/page-env.js';
import { fakeLibrary as fakeLibraryIn, normalise } from '../support/fake-wysiwyg.js';

const page = installPage();
const { byId } = page;
const { appState, viewState } = await import('../../../web/scripts/shell/state.js');
const { renderTabs } = await import('../../../web/scripts/documents/tab-strip.js');
const { setDocumentChangeListener } = await import('../../../web/scripts/editing/document-changes.js');
setDocumentChangeListener(renderTabs);
const {
  createWysiwygEditor, destroyWysiwygEditor, getWysiwygMarkdown, wysiwygTextFor, wysiwygEdited, WYSIWYG_FEEDBACK_DELAY_MS,
} = await import('../../../web/scripts/editing/wysiwyg-editor.js');

const fakeLibrary = (options) => fakeLibraryIn(page.document, options);

function openDocs(...texts) {
  const docs = texts.map((text, i) => ({ id: 100 + i, name: `d${i}.md`, size: text.length, text, loaded: true, encoding: 'utf-8', path: null }));
  appState.files.splice(0, appState.files.length, ...docs);
  appState.active = docs[0].id;
  viewState.viewMode = 'wysiwyg';
  return docs;
}

const editorsInView = () => byId('wysiwyg-view').querySelectorAll('.milkdown').length;

beforeEach(() => {
  mock.timers.reset();
  mock.timers.enable({ apis: ['setTimeout'] });
  appState.settings.contentWidth = 740;
});

afterEach(async () => {
  mock.timers.reset();
  await destroyWysiwygEditor();
  viewState.viewMode = 'preview';
});

test('an editor opens on the text; unchanged, its Markdown is the opening text whatever the library writes', async () => {
  const [doc] = openDocs('# Title\n\ntext\n\n\n');
  const library = fakeLibrary();
  const editor = await createWysiwygEditor(doc, { load: library.load });
  assert.equal(viewState.wysiwygEditor, editor);
  assert.equal(editorsInView(), 1);
  assert.equal(getWysiwygMarkdown(), '# Title\n\ntext\n\n\n');
  assert.equal(wysiwygTextFor(doc), doc.text);
  assert.equal(wysiwygEdited(), false);
  assert.equal(doc.dirty, undefined);
});

test('an empty document opens an empty editor', async () => {
  const [doc] = openDocs('');
  await createWysiwygEditor(doc, { load: fakeLibrary().load });
  assert.equal(getWysiwygMarkdown(), '');
  await createWysiwygEditor({ id: doc.id, text: undefined }, { load: fakeLibrary().load });
  assert.equal(getWysiwygMarkdown(), '');
});

test('the column takes the content width setting', async () => {
  const [doc] = openDocs('x');
  for (const [width, shown] of [[900, '900px'], [0, '100%'], [640, '640px']]) {
    appState.settings.contentWidth = width;
    await createWysiwygEditor(doc, { load: fakeLibrary().load });
    assert.equal(byId('wysiwyg-view').querySelector('.milkdown').style.maxWidth, shown);
  }
});

test('a report is the latest Markdown at once; the record, tabs, outline and count follow 300 ms after the last one', async () => {
  const [doc] = openDocs('# One\n');
  const library = fakeLibrary();
  await createWysiwygEditor(doc, { load: library.load });
  const [editor] = library.built;
  editor.type('# One\n\n# Two\n');
  assert.equal(getWysiwygMarkdown(), '# One\n\n# Two\n');
  assert.equal(doc.text, '# One\n');
  mock.timers.tick(WYSIWYG_FEEDBACK_DELAY_MS - 100);
  editor.type('# One\n\n# Two\n\nthree words here\n');
  mock.timers.tick(WYSIWYG_FEEDBACK_DELAY_MS - 1);
  assert.equal(doc.text, '# One\n', 'a second report restarts the wait');
  mock.timers.tick(1);
  assert.equal(doc.text, '# One\n\n# Two\n\nthree words here\n');
  assert.equal(doc.dirty, true);
  assert.ok(byId('tabs').querySelector('.tab.on .tab-dirty-dot'), 'unsaved marker');
  assert.deepEqual([...byId('toc').querySelectorAll('[data-id]')].map((e) => e.dataset.id), ['One', 'Two']);
  assert.equal(byId('wc').textContent, '7 词 · 31 字符');
  assert.equal(wysiwygEdited(), true);
});

test('a report of the library\'s own form of the opening text marks nothing', async () => {
  const [doc] = openDocs('# Same\n\n\n');
  const library = fakeLibrary();
  await createWysiwygEditor(doc, { load: library.load });
  // Loading the document made a transaction that writes the same Markdown.
  library.built[0].report(normalise(doc.text));
  mock.timers.tick(WYSIWYG_FEEDBACK_DELAY_MS);
  assert.equal(doc.text, '# Same\n\n\n');
  assert.equal(doc.dirty, undefined);
  assert.equal(getWysiwygMarkdown(), '# Same\n\n\n');
  assert.deepEqual([...byId('toc').querySelectorAll('[data-id]')].map((e) => e.dataset.id), ['Same']);
});

test('changes not yet reported are in the Markdown taken now', async () => {
  const [doc] = openDocs('a\n');
  const library = fakeLibrary();
  await createWysiwygEditor(doc, { load: library.load });
  library.built[0].typeQuietly('a\n\nb\n');
  assert.equal(getWysiwygMarkdown(), 'a\n\nb\n');
  assert.equal(wysiwygTextFor(doc), 'a\n\nb\n');
  // Back to the library's form of the opening text: no edit.
  library.built[0].typeQuietly('a\n');
  assert.equal(getWysiwygMarkdown(), 'a\n');
  assert.equal(wysiwygEdited(), false);
});

test('the editor answers for its own document only', async () => {
  const [first, second] = openDocs('first\n', 'second\n');
  await createWysiwygEditor(first, { load: fakeLibrary().load });
  assert.equal(wysiwygTextFor(first), 'first\n');
  assert.equal(wysiwygTextFor(second), null);
  assert.equal(wysiwygTextFor(null), null);
});

test('a report or a pending feedback after the editor was given up never reaches another document', async (t) => {
  const rows = [
    { name: 'feedback pending while another document becomes active', late: 'timer' },
    { name: 'report from a destroyed editor', late: 'report' },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      const [first, second] = openDocs('first\n', 'second\n');
      const library = fakeLibrary();
      await createWysiwygEditor(first, { load: library.load });
      const [editor] = library.built;
      if (row.late === 'timer') editor.type('first edited\n');
      // Another document becomes active; the destroy is started, not awaited.
      appState.active = second.id;
      const destroyed = destroyWysiwygEditor();
      if (row.late === 'report') editor.report('first edited\n');
      mock.timers.tick(WYSIWYG_FEEDBACK_DELAY_MS * 2);
      await destroyed;
      mock.timers.tick(WYSIWYG_FEEDBACK_DELAY_MS * 2);
      assert.equal(second.text, 'second\n');
      assert.equal(second.dirty, undefined);
      assert.equal(first.text, 'first\n', 'the take-back, not a late timer, stores text');
      assert.equal(viewState.wysiwygDebounce, null);
      assert.equal(getWysiwygMarkdown(), '');
    });
  }
});

test('entering twice in a row leaves exactly one editor, the later one', async () => {
  const [doc] = openDocs('x\n');
  const library = fakeLibrary();
  const first = createWysiwygEditor({ id: doc.id, text: 'old\n' }, { load: library.load });
  const second = createWysiwygEditor(doc, { load: library.load });
  assert.equal(await first, null);
  const editor = await second;
  assert.equal(editorsInView(), 1);
  assert.equal(viewState.wysiwygEditor, editor);
  assert.equal(getWysiwygMarkdown(), 'x\n');
  // Enter, leave, enter.
  await destroyWysiwygEditor();
  assert.equal(editorsInView(), 0);
  await createWysiwygEditor(doc, { load: library.load });
  assert.equal(editorsInView(), 1);
});

test('an editor that cannot be built says so in the console; its Markdown stays the opening text', async () => {
  const [doc] = openDocs('# Kept\n');
  const logged = mock.method(console, 'error', () => {});
  const failure = new Error('no schema');
  const editor = await createWysiwygEditor(doc, { load: fakeLibrary({ fail: failure }).load });
  assert.equal(editor, null);
  assert.deepEqual(logged.mock.calls.map((c) => c.arguments), [['Milkdown init failed:', failure]]);
  assert.equal(getWysiwygMarkdown(), '# Kept\n');
  assert.equal(wysiwygEdited(), false);
  assert.equal(viewState.wysiwygEditor, null);
  logged.mock.restore();
});

test('a failing destroy is ignored: the field is cleared and the view emptied', async () => {
  const [doc] = openDocs('x\n');
  await createWysiwygEditor(doc, { load: fakeLibrary({ destroyFails: true }).load });
  byId('wysiwyg-view').append(page.document.createElement('span'));
  await destroyWysiwygEditor();
  assert.equal(viewState.wysiwygEditor, null);
  assert.equal(byId('wysiwyg-view').childNodes.length, 0);
});

// Leaving and entering again at once: the first destroy is still under way when the next
// editor is made and starts its feedback.
test('a destroy under way neither destroys the editor twice nor cancels the next editor\'s feedback', async () => {
  const [doc] = openDocs('# One\n');
  let openGate;
  const library = fakeLibrary({ destroyGate: new Promise((resolve) => { openGate = resolve; }) });
  await createWysiwygEditor(doc, { load: library.load });
  const leaving = destroyWysiwygEditor();
  assert.equal(viewState.wysiwygEditor, null, 'the field is cleared at once');
  const entering = createWysiwygEditor(doc, { load: library.load });
  await new Promise(setImmediate);
  const [, next] = library.built;
  assert.ok(next, 'the next editor is built without waiting for the first destroy');
  next.type('# Two\n');
  openGate();
  await leaving;
  assert.equal(await entering, next);
  assert.equal(library.destroyed, 1);
  assert.equal(editorsInView(), 1);
  mock.timers.tick(WYSIWYG_FEEDBACK_DELAY_MS);
  assert.equal(doc.text, '# Two\n', 'the feedback of the next editor still runs');
  assert.equal(doc.dirty, true);
});

test('an editor belongs to the document it was opened for, whichever is active once it is ready', async () => {
  const [first, second] = openDocs('first\n', 'second\n');
  const library = fakeLibrary();
  await createWysiwygEditor(first, { load: library.load });
  const opening = createWysiwygEditor(first, { load: library.load });
  appState.active = second.id;
  await opening;
  assert.equal(wysiwygTextFor(second), null);
  assert.equal(wysiwygTextFor(first), 'first\n');
  library.built[1].type('first edited\n');
  mock.timers.tick(WYSIWYG_FEEDBACK_DELAY_MS);
  assert.equal(second.text, 'second\n');
  assert.equal(second.dirty, undefined);
});
