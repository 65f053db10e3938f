import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeHost, installPage, startupAsked } from './support/page-env.js';

const host = createFakeHost();
const page = installPage({ host });
const { appState, viewState } = await import('../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../web/scripts/startup.js');
const { closeFile } = await import('../../web/scripts/documents/closing.js');
const { openStartupFile } = await import('../../web/scripts/documents/launch-files.js');
const { switchToPreview } = await import('../../web/scripts/editing/view-modes.js');

let startupPath = null;
const asked = startupAsked(host, () => ({ file_path: startupPath }));
runStartupSequence();
await asked;
const { byId } = page;

// The host's disk: path → read_file answer.
let disk = {};
host.commands.read_file = ({ filePath }) => disk[filePath]
  ?? { content: '', name: '', size: 0, error: 'No such file or directory (os error 2)' };
const text = (name, content, encoding = 'UTF-8') => ({ content, name, size: content.length, encoding });
const image = (name) => ({ content: `data:image/png;base64,${name}`, name, size: 3 });

const names = () => appState.files.map((d) => d.name);
const active = () => appState.files.find((d) => d.id === appState.active) || null;

beforeEach(async () => {
  if (viewState.viewMode !== 'preview') switchToPreview();
  appState.files.splice(0);
  appState.active = null;
  for (const key of Object.keys(appState.assets)) delete appState.assets[key];
  host.calls.length = 0;
  disk = {};
  byId('toast').classList.remove('on');
});

test('the open dialog offers Markdown, Image and All Files, several at once', async () => {
  page.click('fob');
  await page.settle();
  assert.deepEqual(host.calls.map((c) => c.options), [{
    multiple: true,
    filters: [
      { name: 'Markdown', extensions: ['md', 'markdown', 'mdown', 'mkd', 'mkdn', 'txt', 'rmd', 'qmd'] },
      { name: 'Image', extensions: ['png', 'jpg', 'jpeg', 'gif', 'svg', 'webp', 'bmp'] },
      { name: 'All Files', extensions: ['*'] },
    ],
  }]);
  assert.deepEqual(appState.files, []);
});

test('chosen files open in the dialog\'s order; images go to the asset map silently', async () => {
  disk = {
    '/p/Logo.PNG': image('Logo.PNG'),
    '/p/a.md': text('a.md', '# A', 'GBK'),
    '/p/unreadable.md': null,
    '/p/b.log': { content: 'log', name: 'b.log', size: 3 },
  };
  host.openAnswer = async () => ['/p/Logo.PNG', '/p/a.md', '/p/unreadable.md', '/p/b.log'];
  page.click('wob');
  await page.settle();
  assert.deepEqual(host.commandCalls('read_file').map((a) => a.filePath), ['/p/Logo.PNG', '/p/a.md', '/p/unreadable.md', '/p/b.log']);
  assert.deepEqual(names(), ['a.md', 'b.log']);
  assert.deepEqual(appState.files.map((d) => [d.path, d.encoding, d.text, d.loaded]),
    [['/p/a.md', 'GBK', '# A', true], ['/p/b.log', 'utf-8', 'log', true]]);
  assert.equal(appState.assets['logo.png'], 'data:image/png;base64,Logo.PNG');
  assert.equal(active().name, 'b.log', 'the last opened stays active');
  assert.equal(page.toast(), '无法打开: No such file or directory (os error 2)');
  assert.equal(byId('content').textContent.trim(), 'log');
});

test('a file named like an open document shows that document as it is', async () => {
  disk = { '/one/notes.md': text('notes.md', 'one'), '/two/notes.md': text('notes.md', 'two'), '/two/x.md': text('x.md', 'x') };
  host.openAnswer = async () => ['/one/notes.md', '/two/x.md'];
  page.key({ key: 'o', ctrlKey: true });
  await page.settle();
  const notes = appState.files[0];
  notes.text = 'unsaved edit';
  notes.dirty = true;
  host.openAnswer = async () => ['/two/notes.md'];
  page.key({ key: 'o', ctrlKey: true });
  await page.settle();
  assert.deepEqual(names(), ['notes.md', 'x.md']);
  assert.equal(active(), notes);
  assert.deepEqual([notes.text, notes.path], ['unsaved edit', '/one/notes.md']);
});

test('failing dialogs', async (t) => {
  const rows = [
    { name: 'cancelled', answer: async () => null, toast: null },
    { name: 'rejected', answer: async () => { throw 'dialog broke'; }, toast: '无法打开文件' },
    { name: 'aborted', answer: async () => { throw Object.assign(new Error('x'), { name: 'AbortError' }); }, toast: null },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      byId('toast').classList.remove('on');
      host.openAnswer = row.answer;
      page.click('fob');
      await page.settle();
      assert.equal(page.toast(), row.toast);
      assert.deepEqual(appState.files, []);
    });
  }
});

const listing = (md, img, error) => ({
  md_files: md.map((name) => ({ name, content: `# ${name}`, size: 3, path: `/f/${name}`, encoding: 'UTF-8' })),
  img_files: img.map((name) => ({ name, data_url: `data:image/png;base64,${name}` })),
  ...(error ? { error } : {}),
});

// Each row: the folder's listing, then the tabs, the toast and the asset keys.
test('opening a folder', async (t) => {
  const rows = [
    { name: 'documents and images', answer: listing(['a.md', 'b.md'], ['x.png', 'y.gif']),
      tabs: ['a.md', 'b.md'], active: 'a.md', toast: '已索引 2 个图片', assets: ['x.png', 'y.gif'] },
    { name: 'documents only', answer: listing(['a.md'], []), tabs: ['a.md'], active: 'a.md', toast: null, assets: [] },
    { name: 'images only', answer: listing([], ['1.png', '2.png', '3.png']), tabs: [], active: null,
      toast: '已索引 3 个图片', assets: ['1.png', '2.png', '3.png'] },
    { name: 'nothing usable', answer: listing([], []), tabs: [], active: null, toast: '文件夹内无 Markdown 或图片文件', assets: [] },
    { name: 'unreadable', answer: listing([], [], 'Permission denied (os error 13)'), tabs: [], active: null,
      toast: '无法打开文件夹', assets: [] },
    { name: 'command rejected', answer: () => { throw 'gone'; }, tabs: [], active: null, toast: '无法打开文件夹', assets: [] },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      appState.files.splice(0);
      appState.active = null;
      for (const key of Object.keys(appState.assets)) delete appState.assets[key];
      byId('toast').classList.remove('on');
      host.calls.length = 0;
      host.openAnswer = async () => '/f';
      host.commands.read_dir = typeof row.answer === 'function' ? row.answer : () => row.answer;
      page.click('fdb');
      await page.settle();
      assert.deepEqual(host.calls.find((c) => c.kind === 'open-dialog').options, { directory: true, multiple: false });
      assert.deepEqual(host.commandCalls('read_dir'), [{ dirPath: '/f' }]);
      assert.deepEqual(names(), row.tabs);
      assert.equal(active()?.name ?? null, row.active);
      assert.equal(page.toast(), row.toast);
      assert.deepEqual(Object.keys(appState.assets), row.assets);
    });
  }
});

test('the same folder opened twice shows its documents twice', async () => {
  host.openAnswer = async () => '/f';
  host.commands.read_dir = () => listing(['a.md', 'b.md'], []);
  page.click('fdb');
  await page.settle();
  page.click('fdb');
  await page.settle();
  assert.deepEqual(names(), ['a.md', 'b.md', 'a.md', 'b.md']);
  assert.equal(active(), appState.files[2]);
  assert.deepEqual(appState.files.map((d) => d.path), ['/f/a.md', '/f/b.md', '/f/a.md', '/f/b.md']);
});

test('a new document is numbered by the open count and opens in the source view', async () => {
  appState.files.push({ id: 1.5, name: 'a.md', size: 1, text: 'a', loaded: true, path: '/a.md', encoding: 'UTF-8' },
    { id: 2.5, name: 'b.md', size: 1, text: 'b', loaded: true, path: '/b.md', encoding: 'UTF-8' });
  page.click('new-tab-btn');
  await page.settle();
  const doc = active();
  assert.deepEqual([doc.name, doc.path, doc.dirty, doc.encoding, doc.size], ['未命名-3.md', null, true, 'utf-8', 17]);
  assert.equal(doc.text, '# 新文档\n\n在此开始编写...\n');
  assert.equal(viewState.viewMode, 'source');
  assert.equal(byId('source-code').value, doc.text);
  assert.equal(page.toast(), '已创建新文档');
  assert.ok(!byId('save-btn').disabled);
  assert.ok(page.tabs()[2].dirty);

  await closeFile(1.5);
  page.key({ key: 'n', ctrlKey: true });
  await page.settle();
  assert.deepEqual(names(), ['b.md', '未命名-3.md', '未命名-3.md']);
});

// A later launch of the program hands its path over through the host's event.
test('files of later launches', async (t) => {
  const rows = [
    { name: 'a new file', payload: '/d/new.md', tabs: ['open.md', 'new.md'], active: 'new.md', toast: '已打开: new.md' },
    { name: 'the open file by the same path', payload: '/d/open.md', tabs: ['open.md'], active: 'open.md', toast: null },
    { name: 'the same name by another path', payload: '/D/open.md', tabs: ['open.md', 'open.md'], active: 'open.md',
      toast: '已打开: open.md', activePath: '/D/open.md' },
    { name: 'an image', payload: '/d/Pic.png', tabs: ['open.md'], active: 'open.md', toast: '已加载图片: Pic.png', asset: 'pic.png' },
    { name: 'a folder', payload: '/d', tabs: ['open.md'], active: 'open.md', toast: '无法打开: Is a directory (os error 21)' },
    { name: 'no path', payload: '', tabs: ['open.md'], active: 'open.md', toast: null },
    { name: 'rejected read', payload: '/d/boom.md', tabs: ['open.md'], active: 'open.md', toast: '打开文件失败: bridge gone' },
  ];
  const handler = host.listeners['open-file-from-args'];
  assert.equal(typeof handler, 'function', 'listened for at start-up');
  for (const row of rows) {
    await t.test(row.name, async () => {
      appState.files.splice(0);
      appState.active = null;
      byId('toast').classList.remove('on');
      disk = {
        '/d/open.md': text('open.md', 'o'), '/D/open.md': text('open.md', 'O'), '/d/new.md': text('new.md', 'n'),
        '/d/Pic.png': image('Pic.png'), '/d': { content: '', name: '', size: 0, error: 'Is a directory (os error 21)' },
      };
      host.commands.read_file = ({ filePath }) => {
        if (filePath === '/d/boom.md') throw new Error('bridge gone');
        return disk[filePath];
      };
      await handler({ event: 'open-file-from-args', payload: '/d/open.md', id: 1 });
      byId('toast').classList.remove('on');
      await handler({ event: 'open-file-from-args', payload: row.payload, id: 2 });
      await page.settle();
      assert.deepEqual(names(), row.tabs);
      assert.equal(active().name, row.active);
      if (row.activePath) assert.equal(active().path, row.activePath);
      assert.equal(page.toast(), row.toast);
      if (row.asset) assert.equal(appState.assets[row.asset], 'data:image/png;base64,Pic.png');
    });
  }
  host.commands.read_file = ({ filePath }) => disk[filePath];
});

test('the start-up file opens silently; failures say nothing', async (t) => {
  const rows = [
    { name: 'a document', path: '/s/start.md', tabs: ['start.md'] },
    { name: 'no path', path: null, tabs: [] },
    { name: 'unreadable', path: '/s/missing.md', tabs: [] },
    { name: 'an image', path: '/s/a.png', tabs: [], asset: 'a.png' },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      appState.files.splice(0);
      appState.active = null;
      byId('toast').classList.remove('on');
      disk = { '/s/start.md': text('start.md', '# Start'), '/s/a.png': image('a.png'),
        '/s/missing.md': { content: '', name: '', size: 0, error: 'No such file or directory (os error 2)' } };
      startupPath = row.path;
      await openStartupFile();
      await page.settle();
      assert.deepEqual(names(), row.tabs);
      assert.equal(page.toast(), null);
      if (row.tabs.length) {
        assert.equal(active().path, row.path);
        assert.equal(byId('content').querySelector('h1').textContent, 'Start');
      }
      if (row.asset) assert.ok(appState.assets[row.asset]);
    });
  }
  startupPath = null;
});
