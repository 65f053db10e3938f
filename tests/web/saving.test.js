import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeHost, installPage, startupAsked } from './support/page-env.js';
import { fakeLibrary } from './support/fake-wysiwyg.js';

const host = createFakeHost();
const page = installPage({ host });
const { appState, viewState } = await import('../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../web/scripts/startup.js');
const { activateFile } = await import('../../web/scripts/documents/activation.js');
const { saveActiveFile } = await import('../../web/scripts/documents/saving.js');
const {
  switchToPreview, toggleSourceMode, toggleSplitMode, toggleWysiwygMode, setWysiwygLibraryLoader,
} = await import('../../web/scripts/editing/view-modes.js');
const { SPLIT_PREVIEW_DELAY_MS } = await import('../../web/scripts/editing/split-preview.js');
const { WYSIWYG_FEEDBACK_DELAY_MS } = await import('../../web/scripts/editing/wysiwyg-editor.js');

const asked = startupAsked(host);
runStartupSequence();
await asked;
const { byId } = page;
const library = fakeLibrary(page.document);
setWysiwygLibraryLoader(library.load);

const written = (content) => ({ content: '', name: 'x.md', size: content.length });
let writeAnswer;
host.commands.write_file = (args) => writeAnswer(args);

async function openDoc(fields) {
  const doc = { id: Date.now() + Math.random(), name: 'a.md', size: 5, text: '# A', loaded: true, encoding: 'GBK', ...fields };
  appState.files.splice(0, appState.files.length, doc);
  await activateFile(doc.id);
  await page.settle();
  return doc;
}

beforeEach(async () => {
  // Leaving an editor may write back; its answer must not land in the next test.
  if (viewState.viewMode !== 'preview') switchToPreview();
  await page.settle();
  host.calls.length = 0;
  writeAnswer = ({ content }) => written(content);
  host.saveAnswer = async () => null;
  byId('toast').classList.remove('on');
});

// Saving a document that has a file: each row the host's answer and what the page shows.
test('saving in place', async (t) => {
  const rows = [
    { name: 'clean document, written again', dirty: false, answer: written, toast: '文件已保存', dirtyAfter: false },
    { name: 'unsaved document', dirty: true, answer: written, toast: '文件已保存', dirtyAfter: false },
    { name: 'answer with error', dirty: true,
      answer: () => ({ content: '', name: '', size: 0, error: 'No such file or directory (os error 2)' }),
      toast: '保存失败: No such file or directory (os error 2)', dirtyAfter: true },
    { name: 'rejected call', dirty: true, answer: () => { throw 'command channel closed'; },
      toast: '保存失败: command channel closed', dirtyAfter: true },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      const doc = await openDoc({ path: '/notes/a.md', dirty: row.dirty });
      writeAnswer = row.answer;
      page.key({ key: 's', ctrlKey: true });
      await page.settle();
      assert.deepEqual(host.commandCalls('write_file'), [{ filePath: '/notes/a.md', content: '# A' }]);
      assert.ok(!host.calls.some((c) => c.kind === 'save-dialog'));
      assert.equal(page.toast(), row.toast);
      assert.equal(Boolean(doc.dirty), row.dirtyAfter);
      assert.equal(byId('save-btn').disabled, !row.dirtyAfter);
      assert.equal(Boolean(byId('tabs').querySelector('.tab-dirty-dot')), row.dirtyAfter);
      assert.equal(byId('footer-encoding').textContent, 'GBK', 'saving leaves the encoding label');
    });
  }
});

// A document without a file goes through the save dialog.
test('saving under a new name', async (t) => {
  const rows = [
    { name: 'dialog cancelled', choose: null, writes: 0, toast: null, path: null, tab: '未命名-1.md', dirtyAfter: true },
    { name: 'file chosen', choose: '/home/u/docs/report.md', writes: 1, toast: '文件已保存',
      path: '/home/u/docs/report.md', tab: 'report.md', dirtyAfter: false },
    { name: 'Windows-style path', choose: 'C:\\Users\\u\\r.md', writes: 1, toast: '文件已保存',
      path: 'C:\\Users\\u\\r.md', tab: 'r.md', dirtyAfter: false },
    { name: 'write fails: nothing is taken over', choose: '/etc/passwd/x.md', writes: 1,
      answer: () => ({ content: '', name: '', size: 0, error: 'Not a directory (os error 20)' }),
      toast: '保存失败: Not a directory (os error 20)', path: null, tab: '未命名-1.md', dirtyAfter: true },
    { name: 'dialog rejects', chooseError: 'dialog failed', writes: 0, toast: '保存失败: dialog failed',
      path: null, tab: '未命名-1.md', dirtyAfter: true },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      const doc = await openDoc({ name: '未命名-1.md', path: null, dirty: true, encoding: 'utf-8' });
      host.saveAnswer = async () => {
        if (row.chooseError) throw new Error(row.chooseError);
        return row.choose;
      };
      if (row.answer) writeAnswer = row.answer;
      page.click('save-btn');
      await page.settle();
      const dialogs = host.calls.filter((c) => c.kind === 'save-dialog');
      assert.deepEqual(dialogs.map((c) => c.options), [
        { defaultPath: '未命名-1.md', filters: [{ name: 'Markdown', extensions: ['md', 'markdown', 'txt'] }] },
      ]);
      assert.deepEqual(host.commandCalls('write_file'), row.writes ? [{ filePath: row.choose, content: '# A' }] : []);
      assert.equal(page.toast(), row.toast);
      assert.equal(doc.path, row.path);
      assert.equal(Boolean(doc.dirty), row.dirtyAfter);
      const tab = byId('tabs').querySelector('.tab');
      assert.equal(tab.children[tab.children.length - 2].textContent, row.tab);
      assert.equal(tab.title, row.path || '');
    });
  }
});

test('after its first save a new document is written in place', async () => {
  const doc = await openDoc({ name: '未命名-1.md', path: null, dirty: true });
  host.saveAnswer = async () => '/tmp/first.md';
  await saveActiveFile();
  doc.dirty = true;
  host.calls.length = 0;
  await saveActiveFile();
  assert.ok(!host.calls.some((c) => c.kind === 'save-dialog'));
  assert.deepEqual(host.commandCalls('write_file'), [{ filePath: '/tmp/first.md', content: '# A' }]);
});

test('saving in the source view writes what it shows and stays in it', async () => {
  const doc = await openDoc({ path: '/notes/a.md' });
  toggleSourceMode();
  page.type('source-code', '# Shown\n\nin the editor');
  await saveActiveFile();
  assert.deepEqual(host.commandCalls('write_file'), [{ filePath: '/notes/a.md', content: '# Shown\n\nin the editor' }]);
  assert.equal(doc.text, '# Shown\n\nin the editor');
  assert.equal(viewState.viewMode, 'source');
  assert.equal(byId('content').querySelector('h1').textContent, 'Shown', 'the reading area behind follows');
  assert.ok(!doc.dirty);
  assert.ok(byId('save-btn').disabled);
});

test('without an active document nothing happens; the disabled button does nothing', async () => {
  appState.files.splice(0);
  appState.active = null;
  await saveActiveFile();
  assert.deepEqual(host.calls, []);
  await openDoc({ path: '/notes/a.md' });
  assert.ok(byId('save-btn').disabled);
  byId('save-btn').click();
  await page.settle();
  assert.deepEqual(host.commandCalls('write_file'), []);
});

// Ctrl+S right after typing in the split or WYSIWYG editor, before the editor's own pause
// has passed: the typed text is what gets written, the editor stays open, and once the
// pause is over the unsaved mark is what the save left (it neither comes back after a
// write nor goes away after a failed one).
test('saving from the split and WYSIWYG editors right after typing', async (t) => {
  const typed = '# Typed\n\nright before saving\n';
  const views = [
    { mode: 'split', enter: toggleSplitMode, type: () => page.type('split-textarea', typed),
      pause: SPLIT_PREVIEW_DELAY_MS, shown: () => byId('split-content').querySelector('h1')?.textContent,
      // Hidden behind the split view, the reading area is left alone.
      behind: () => byId('content').innerHTML === '<p>behind</p>' },
    { mode: 'wysiwyg', enter: toggleWysiwygMode, type: () => library.built.at(-1).type(typed),
      pause: WYSIWYG_FEEDBACK_DELAY_MS, shown: () => byId('wysiwyg-view').querySelector('h1')?.textContent,
      behind: () => byId('content').querySelector('h1')?.textContent === 'Typed' },
  ];
  const outcomes = [
    { name: 'written', path: '/notes/a.md', toast: '文件已保存', dirtyAfter: false },
    { name: 'write fails', path: '/notes/a.md', answer: () => ({ content: '', name: '', size: 0, error: 'No space left on device (os error 28)' }),
      toast: '保存失败: No space left on device (os error 28)', dirtyAfter: true },
    { name: 'dialog cancelled', path: null, toast: null, dirtyAfter: true },
  ];
  for (const view of views) {
    for (const outcome of outcomes) {
      await t.test(`${view.mode}: ${outcome.name}`, async () => {
        const doc = await openDoc({ path: outcome.path, text: '# A\n' });
        if (outcome.answer) writeAnswer = outcome.answer;
        view.enter();
        await page.settle();
        const destroyed = library.destroyed;
        byId('content').innerHTML = '<p>behind</p>';
        view.type();
        page.key({ key: 's', ctrlKey: true });
        await page.settle();
        assert.deepEqual(host.commandCalls('write_file'), outcome.path ? [{ filePath: outcome.path, content: typed }] : []);
        assert.equal(page.toast(), outcome.toast);
        assert.equal(doc.text, typed);
        assert.equal(viewState.viewMode, view.mode, 'the editor stays open');
        assert.equal(library.destroyed, destroyed);
        assert.ok(view.behind());
        await new Promise((resolve) => setTimeout(resolve, view.pause + 50));
        assert.equal(Boolean(doc.dirty), outcome.dirtyAfter);
        assert.equal(byId('save-btn').disabled, !outcome.dirtyAfter);
        assert.equal(Boolean(byId('tabs').querySelector('.tab.on .tab-dirty-dot')), outcome.dirtyAfter);
        assert.equal(view.shown(), 'Typed');
        assert.equal(host.commandCalls('write_file').length, outcome.path ? 1 : 0);
      });
    }
  }
});
