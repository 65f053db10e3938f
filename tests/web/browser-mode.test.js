import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { Blob } from 'node:buffer';
import { readFileSync } from 'node:fs';
import { installPage } from './support/page-env.js';

const page = installPage();
const { appState, viewState } = await import('../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../web/scripts/startup.js');
const { switchToPreview } = await import('../../web/scripts/editing/view-modes.js');
runStartupSequence();
const { byId, window } = page;

const fileObject = (name, bytes) => Object.assign(new Blob([bytes]), { name });
const gbkSample = readFileSync(new URL('./fixtures/zh-hans.gbk.md', import.meta.url));
const gbkOriginal = readFileSync(new URL('./fixtures/zh-hans.utf8.md', import.meta.url), 'utf8');

// The page's file picker: the next click on a file input answers these files.
let picked = [];
const pickers = [];
window.HTMLInputElement.prototype.click = function click() {
  if (this.type !== 'file') return;
  pickers.push({ multiple: this.multiple, directory: this.hasAttribute('webkitdirectory'), accept: this.accept });
  Object.defineProperty(this, 'files', { value: picked, configurable: true });
  this.dispatchEvent(new window.Event('change'));
};

// Downloads: the link the page clicks, and the blob behind it.
const downloads = [];
window.HTMLAnchorElement.prototype.click = function click() {
  downloads.push({ name: this.download, blob: page.objectUrls[Number(this.href.split('/').pop()) - 1], attached: this.isConnected });
};

const names = () => appState.files.map((d) => d.name);
const active = () => appState.files.find((d) => d.id === appState.active) || null;

beforeEach(() => {
  if (viewState.viewMode !== 'preview') switchToPreview();
  appState.files.splice(0);
  appState.active = null;
  pickers.length = 0;
  downloads.length = 0;
  byId('toast').classList.remove('on');
});

test('files picked in a browser are decoded by the page', async () => {
  picked = [
    fileObject('Photo.JPG', new Uint8Array([1, 2, 3])),
    fileObject('notes.md', gbkSample),
    fileObject('report.pdf', new Uint8Array([0x25, 0x50])),
  ];
  page.click('fob');
  await page.settle();
  assert.deepEqual(pickers, [{ multiple: true, directory: false,
    accept: '.md,.markdown,.mdown,.mkd,.mkdn,.txt,.rmd,.qmd,.png,.jpg,.jpeg,.gif,.svg,.webp,.bmp,.*' }]);
  assert.deepEqual(names(), ['notes.md']);
  const doc = active();
  assert.deepEqual([doc.text, doc.encoding, doc.size, 'path' in doc], [gbkOriginal, 'gbk', gbkSample.length, false]);
  assert.ok(appState.assets['photo.jpg'].startsWith('blob:'));
  assert.equal(page.toast(), '仅支持 Markdown 或图片文件', 'the last message shows');
  assert.equal(byId('footer-encoding').textContent, 'GBK');
});

test('a picked image says so; a picked file of the same name and size shows the open one', async () => {
  picked = [fileObject('a.md', 'same')];
  page.click('fob');
  await page.settle();
  const first = active();
  first.text = 'edited';
  picked = [fileObject('a.md', 'SAME'), fileObject('pic.png', 'x')];
  page.click('fob');
  await page.settle();
  assert.deepEqual(names(), ['a.md']);
  assert.equal(active(), first);
  assert.equal(first.text, 'edited');
  assert.equal(page.toast(), '已加载图片: pic.png');
  picked = [fileObject('a.md', 'longer text')];
  page.click('fob');
  await page.settle();
  assert.deepEqual(names(), ['a.md', 'a.md'], 'another size is another file');
});

test('a picked folder: documents decoded one by one, images indexed, other files ignored', async () => {
  picked = [fileObject('b.md', '# B'), fileObject('x.png', 'p'), fileObject('a.txt', 'A'), fileObject('c.pdf', 'c')];
  page.click('fdb');
  await page.settle();
  assert.equal(pickers[0].directory, true);
  assert.deepEqual(names(), ['b.md', 'a.txt']);
  assert.equal(active().name, 'b.md');
  assert.equal(page.toast(), '已索引 1 个图片');
  picked = [fileObject('c.pdf', 'c')];
  page.click('fdb');
  await page.settle();
  assert.equal(page.toast(), '文件夹内无 Markdown 或图片文件');
});

test('saving in a browser downloads the text', async () => {
  page.click('new-tab-btn');
  await page.settle();
  page.type('source-code', '# 下载\n');
  page.key({ key: 's', ctrlKey: true });
  await page.settle();
  assert.equal(downloads.length, 1);
  const [{ name, blob, attached }] = downloads;
  assert.equal(name, '未命名-1.md');
  assert.ok(attached, 'clicked while in the page');
  assert.equal(blob.type, 'text/markdown;charset=utf-8');
  assert.equal(await blob.text(), '# 下载\n');
  assert.equal(document.querySelectorAll('a[download]').length, 0, 'the link is removed');
  const doc = active();
  assert.deepEqual([doc.dirty, doc.path], [false, null]);
  assert.equal(page.toast(), '文件已下载');
  assert.ok(byId('save-btn').disabled);
});
