// Dropping files from another program onto the desktop page: the web view hides their
// addresses, so the host sends their paths in its own drop event, and they open through
// the host like files from the open dialog, keeping their paths.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { Blob } from 'node:buffer';
import { createFakeHost, installPage, startupAsked } from './support/page-env.js';
import { fireDrag } from './support/drag-events.js';

const host = createFakeHost();
const page = installPage({ host });
const { appState, viewState } = await import('../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../web/scripts/startup.js');
const { switchToPreview } = await import('../../web/scripts/editing/view-modes.js');
const asked = startupAsked(host);
runStartupSequence();
await asked;
const { byId, window } = page;

// The host's disk: path → read_file answer; a read may be held until the test lets it go.
let disk = {};
let held = {};
host.commands.read_file = ({ filePath }) => (held[filePath] || Promise.resolve()).then(() => disk[filePath]
  ?? { content: '', name: '', size: 0, error: 'No such file or directory (os error 2)' });
const text = (name, content, encoding = 'UTF-8') => ({ content, name, size: content.length, encoding });
const image = (name) => ({ content: `data:image/png;base64,${name}`, name, size: 3 });
function hold(path) {
  let release;
  held[path] = new Promise((resolve) => { release = resolve; });
  return release;
}

// What the web view shows the page of a drag from a file manager.
const URI_TYPES = ['text/uri-list', 'text/html'];
const HOST_DROP = 'quirn://drag-drop';
// The host's drop event, as the bridge delivers it.
const dropPaths = (paths) => host.listeners[HOST_DROP]({ event: HOST_DROP, payload: { paths }, id: 1 });
const reads = () => host.commandCalls('read_file').map((a) => a.filePath);
const names = () => appState.files.map((d) => d.name);
const active = () => appState.files.find((d) => d.id === appState.active) || null;
const overlayOn = () => byId('drop-overlay').classList.contains('on');

beforeEach(async () => {
  await page.settle();
  if (viewState.viewMode !== 'preview') switchToPreview();
  appState.files.splice(0);
  appState.active = null;
  for (const key of Object.keys(appState.assets)) delete appState.assets[key];
  host.calls.length = 0;
  disk = {};
  held = {};
  byId('toast').classList.remove('on');
});

test('a drag of file addresses shows the overlay until every enter has left or the host drop came', async () => {
  fireDrag(window, 'dragenter', { types: URI_TYPES });
  assert.ok(overlayOn());
  fireDrag(window, 'dragenter', { types: URI_TYPES }, byId('content'));
  fireDrag(window, 'dragleave', { types: URI_TYPES });
  assert.ok(overlayOn(), 'one enter is still open');
  fireDrag(window, 'dragleave', { types: URI_TYPES });
  assert.equal(overlayOn(), false);
  fireDrag(window, 'dragenter', { types: ['text/plain'] });
  assert.equal(overlayOn(), false, 'plain text is no file');
  fireDrag(window, 'dragleave', { types: ['text/plain'] });

  // The host's drop ends the drag even if the page's own drop event never comes.
  disk = { '/o/a.md': text('a.md', 'a') };
  fireDrag(window, 'dragenter', { types: URI_TYPES });
  await dropPaths(['/o/a.md']);
  assert.equal(overlayOn(), false);
  fireDrag(window, 'dragenter', { types: URI_TYPES });
  assert.ok(overlayOn(), 'the count started again from nothing');
  fireDrag(window, 'dragleave', { types: URI_TYPES });
  assert.equal(overlayOn(), false);
});

test('dropped paths open through the host: images to the asset map, documents with path and encoding', async () => {
  disk = {
    '/p/My Pics/Logo.PNG': image('Logo.PNG'),
    '/p/笔记.md': text('笔记.md', '# 笔记 ![](logo.png)', 'GBK'),
    '/p/two.md': text('two.md', 'two'),
    '/p/paper.pdf': text('paper.pdf', '%PDF'),
  };
  const releaseLogo = hold('/p/My Pics/Logo.PNG');
  dropPaths(['/p/My Pics/Logo.PNG', '/p/paper.pdf', '/p/笔记.md', '/p/two.md']);
  await page.settle();
  assert.deepEqual(names(), [], 'images are read first');
  releaseLogo();
  await page.settle();
  await page.settle();
  assert.deepEqual(reads(), ['/p/My Pics/Logo.PNG', '/p/笔记.md', '/p/two.md'], 'other kinds are not read');
  assert.equal(appState.assets['logo.png'], 'data:image/png;base64,Logo.PNG');
  assert.deepEqual(appState.files.map((d) => [d.name, d.path, d.encoding, d.text, d.loaded]), [
    ['笔记.md', '/p/笔记.md', 'GBK', '# 笔记 ![](logo.png)', true],
    ['two.md', '/p/two.md', 'UTF-8', 'two', true],
  ]);
  assert.equal(active().name, '笔记.md');
  assert.equal(byId('footer-encoding').textContent, 'GBK');
  assert.equal(byId('content').querySelector('img')?.getAttribute('src'), 'data:image/png;base64,Logo.PNG',
    'an image dropped with the document shows at once');
  assert.equal(page.toast(), null);
});

test('the first dropped document opens before the others are read; those never become active', async () => {
  disk = { '/d/a.md': text('a.md', '# A'), '/d/b.md': text('b.md', '# B'), '/d/c.md': text('c.md', '# C') };
  const releaseB = hold('/d/b.md');
  dropPaths(['/d/a.md', '/d/b.md', '/d/c.md']);
  await page.settle();
  assert.deepEqual(names(), ['a.md']);
  assert.deepEqual(reads(), ['/d/a.md', '/d/b.md', '/d/c.md'], 'the others are read side by side');
  releaseB();
  await page.settle();
  assert.deepEqual(names(), ['a.md', 'b.md', 'c.md'], 'added in drop order');
  assert.equal(active().name, 'a.md');
});

test('a twin is the open document of the same path, activated unchanged and not read again', async () => {
  appState.files.push(
    { id: 1, name: 'a.md', size: 3, text: 'edited', dirty: true, loaded: true, path: '/d/a.md', encoding: 'GBK' },
    { id: 2, name: 'b.md', size: 1, text: 'b', loaded: true, path: '/d/b.md', encoding: 'UTF-8' },
  );
  disk = { '/other/a.md': text('a.md', 'another a'), '/d/new.md': text('new.md', 'new') };
  dropPaths(['/d/a.md']);
  await page.settle();
  assert.equal(active().id, 1);
  dropPaths(['/d/new.md', '/d/b.md', '/other/a.md']);
  await page.settle();
  await page.settle();
  assert.equal(active().id, 2, 'a later twin becomes active after the first');
  assert.deepEqual(appState.files.map((d) => [d.name, d.path]),
    [['a.md', '/d/a.md'], ['b.md', '/d/b.md'], ['new.md', '/d/new.md'], ['a.md', '/other/a.md']]);
  assert.equal(appState.files[0].text, 'edited');
  assert.deepEqual(reads(), ['/d/new.md', '/other/a.md']);
});

test('read failures: the first document ends the drop silently, a later one or an image is named', async (t) => {
  const cases = [
    { name: 'the first document', drop: ['/f/gone.md', '/f/ok.md'], opened: [], toast: null },
    { name: 'a later document', drop: ['/f/ok.md', '/f/gone.md'], opened: ['ok.md'], toast: '加载失败: gone.md' },
    { name: 'an image', drop: ['/f/gone.png', '/f/ok.md'], opened: ['ok.md'], toast: '加载失败: gone.png' },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      appState.files.splice(0);
      byId('toast').classList.remove('on');
      disk = { '/f/ok.md': text('ok.md', 'ok') };
      dropPaths(c.drop);
      await page.settle();
      await page.settle();
      assert.deepEqual(names(), c.opened);
      assert.equal(page.toast(), c.toast);
    });
  }
});

test('drops with no document to open', async (t) => {
  const cases = [
    { name: 'a PDF alone', paths: ['/x/paper.pdf'], toast: '请放置 Markdown 或图片文件' },
    { name: 'an image alone opens no document, silently', paths: ['/x/a.png'], toast: null, reads: ['/x/a.png'] },
    { name: 'no usable path in the event', paths: ['', 7], toast: null },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      byId('toast').classList.remove('on');
      host.calls.length = 0;
      disk = { '/x/a.png': image('a.png') };
      await dropPaths(c.paths);
      assert.equal(page.toast(), c.toast);
      assert.deepEqual(reads(), c.reads || []);
      assert.deepEqual(names(), []);
    });
  }
});

test('the page\'s own drop of addresses without file objects opens nothing: the host sends the paths', async () => {
  const event = fireDrag(window, 'drop', { types: URI_TYPES, files: [], data: { 'text/uri-list': 'file:///d/a.md' } });
  assert.ok(event.defaultPrevented, 'the web view does not load the file in the page\'s place');
  await page.settle();
  assert.deepEqual(reads(), []);
  assert.deepEqual(names(), []);
  assert.equal(page.toast(), null);
});

test('a drop that brings file objects takes the page\'s own road, whatever its address list says', async () => {
  const file = Object.assign(new Blob(['# Object']), { name: 'object.md' });
  fireDrag(window, 'drop', { types: ['Files', 'text/uri-list'], files: [file], data: { 'text/uri-list': 'file:///d/a.md' } });
  await page.settle();
  assert.deepEqual(reads(), []);
  assert.deepEqual(appState.files.map((d) => [d.name, d.path ?? null, d.text]), [['object.md', null, '# Object']]);
});
