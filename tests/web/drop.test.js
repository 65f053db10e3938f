// Dropping file objects onto the page (a plain browser): the overlay and its depth count,
// what a drop opens, twins, and the background decoding of the files after the first.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { Blob } from 'node:buffer';
import { readFileSync } from 'node:fs';
import { installPage } from './support/page-env.js';
import { fireDrag } from './support/drag-events.js';

const page = installPage();
const { appState, viewState } = await import('../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../web/scripts/startup.js');
const { switchToPreview } = await import('../../web/scripts/editing/view-modes.js');
const { queueFileObject } = await import('../../web/scripts/documents/dropped-files.js');
runStartupSequence();
const { byId, window } = page;

const fixture = (name) => readFileSync(new URL(`./fixtures/${name}`, import.meta.url));
const fileObject = (name, content) => Object.assign(new Blob([content]), { name });
// A file whose bytes cannot be read (removed since it was dragged).
const unreadable = (name, size = 5) => ({ name, size, arrayBuffer: () => Promise.reject(new Error('NotReadableError')) });
// A file whose reading waits until the test lets it go.
function heldFile(name, content) {
  const file = fileObject(name, content);
  const read = file.arrayBuffer.bind(file);
  let release;
  const gate = new Promise((resolve) => { release = resolve; });
  file.arrayBuffer = () => gate.then(read);
  return { file, release };
}

const overlayOn = () => byId('drop-overlay').classList.contains('on');
const drag = (type, init, target) => fireDrag(window, type, init, target);
const FILES = { types: ['Files'] };
const drop = (files, target) => drag('drop', { types: ['Files'], files }, target);
const names = () => appState.files.map((d) => d.name);
const active = () => appState.files.find((d) => d.id === appState.active) || null;

beforeEach(async () => {
  await page.settle();
  if (viewState.viewMode !== 'preview') switchToPreview();
  appState.files.splice(0);
  appState.active = null;
  for (const key of Object.keys(appState.assets)) delete appState.assets[key];
  byId('toast').classList.remove('on');
  // Leaves any count from an earlier test at 0.
  drag('drop', { types: [] });
  await page.settle();
});

test('the overlay shows while files are dragged over the window, until every enter has left', () => {
  const entered = drag('dragenter', FILES);
  assert.ok(entered.defaultPrevented);
  assert.ok(overlayOn());
  drag('dragenter', FILES, byId('content'));
  drag('dragleave', FILES);
  assert.ok(overlayOn(), 'one enter is still open');
  const left = drag('dragleave', FILES);
  assert.ok(left.defaultPrevented);
  assert.equal(overlayOn(), false);
  // More leaves than enters leave the count at 0: two enters then need two leaves.
  drag('dragleave', FILES);
  drag('dragenter', FILES);
  drag('dragenter', FILES);
  drag('dragleave', FILES);
  assert.ok(overlayOn());
  drag('dragleave', FILES);
  assert.equal(overlayOn(), false);
});

test('dragging text, links or the page\'s own content shows no overlay', () => {
  for (const types of [['text/plain'], ['text/uri-list', 'text/html'], []]) {
    drag('dragenter', { types });
    assert.equal(overlayOn(), false, types.join());
    drag('dragleave', { types });
  }
  byId('content').dispatchEvent(new window.Event('dragstart', { bubbles: true }));
  drag('dragenter', FILES);
  assert.equal(overlayOn(), false);
  drag('dragleave', FILES);
  byId('content').dispatchEvent(new window.Event('dragend', { bubbles: true }));
  drag('dragenter', FILES);
  assert.ok(overlayOn());
  drag('dragleave', FILES);
});

test('the drop is allowed everywhere: dragover is refused its default on the document and the overlay', () => {
  assert.ok(drag('dragover', FILES).defaultPrevented);
  assert.ok(drag('dragover', FILES, byId('drop-overlay')).defaultPrevented);
});

test('a drop on the overlay or the document is handled once, hides it and starts the count afresh', async (t) => {
  for (const where of ['drop-overlay', 'content']) {
    await t.test(where, async () => {
      appState.files.splice(0);
      drag('dragenter', FILES);
      drag('dragenter', FILES, byId('drop-overlay'));
      const event = drop([fileObject('one.md', '# One')], byId(where));
      assert.ok(event.defaultPrevented);
      assert.equal(overlayOn(), false);
      await page.settle();
      assert.deepEqual(names(), ['one.md']);
      drag('dragenter', FILES);
      drag('dragleave', FILES);
      assert.equal(overlayOn(), false, 'the two open enters were forgotten at the drop');
    });
  }
});

test('a drop of something dragged from the page itself opens nothing', async () => {
  byId('content').dispatchEvent(new window.Event('dragstart', { bubbles: true }));
  drop([fileObject('one.md', '# One')]);
  await page.settle();
  assert.deepEqual(names(), []);
  // The drop ended that drag: the next one is a file arriving.
  drop([fileObject('one.md', '# One')]);
  await page.settle();
  assert.deepEqual(names(), ['one.md']);
});

test('a drop sorts its files: images to the asset map, Markdown-like files opened, others left out', async () => {
  const logo = fileObject('Logo.PNG', 'png');
  drop([logo, fileObject('one.md', '# One'), fileObject('paper.pdf', '%PDF'), fileObject('two.markdown', 'two'),
    fileObject('photo.jpg', 'jpg'), fileObject('notes.txt', 'notes')]);
  assert.equal(appState.assets['logo.png'], `blob:quirn/${page.objectUrls.indexOf(logo) + 1}`);
  assert.match(appState.assets['photo.jpg'], /^blob:quirn\//);
  await page.settle();
  assert.deepEqual(names(), ['one.md', 'two.markdown', 'notes.txt']);
  assert.equal(active().name, 'one.md');
  assert.equal(page.toast(), null);
  assert.deepEqual(appState.files.map((d) => [d.text, d.loaded, d.encoding, 'path' in d]),
    [['# One', true, 'utf-8', false], ['two', true, 'utf-8', false], ['notes', true, 'utf-8', false]]);
});

test('three Markdown files: the first opens at once, the others have tabs while they are decoded', async () => {
  const second = heldFile('second.md', fixture('zh-hans.gbk.md'));
  const third = heldFile('third.md', fixture('ko.euc-kr.md'));
  drop([fileObject('first.md', '# First'), second.file, third.file]);
  await page.settle();
  assert.deepEqual(page.tabs().map((t) => [t.name, t.on]), [['first.md', true], ['second.md', false], ['third.md', false]]);
  assert.deepEqual(appState.files.map((d) => d.loaded), [true, false, false]);
  assert.equal(appState.files[1].fileObj, second.file);
  assert.equal(appState.files[1].size, second.file.size);

  third.release();
  second.release();
  await page.settle();
  await page.settle();
  assert.deepEqual(appState.files.map((d) => [d.name, d.loaded, d.encoding, d.fileObj ?? null]),
    [['first.md', true, 'utf-8', null], ['second.md', true, 'gbk', null], ['third.md', true, 'euc-kr', null]]);
  assert.equal(appState.files[1].text, fixture('zh-hans.utf8.md').toString('utf8'));
  assert.equal(appState.files[2].text, fixture('ko.utf8.md').toString('utf8'));
  assert.equal(active().name, 'first.md', 'queued documents never become active by themselves');
});

test('a queued document that is shown when its decoding ends is rendered then', async () => {
  const later = heldFile('later.md', '# Later text');
  drop([fileObject('first.md', '# First'), later.file]);
  await page.settle();
  const doc = appState.files[1];
  appState.active = doc.id;
  later.release();
  await page.settle();
  assert.equal(doc.loaded, true);
  assert.equal(byId('content').querySelector('h1')?.textContent, 'Later text');
});

test('twins by name and size are activated unchanged, in drop order after the first', async (t) => {
  const cases = [
    { name: 'the first dropped file is open', drop: ['a.md'], active: 'a.md' },
    { name: 'a later dropped file is open', drop: ['new.md', 'b.md'], active: 'b.md', added: ['new.md'] },
    { name: 'same name, another size', drop: ['a.md!'], active: 'a.md', added: ['a.md'] },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      appState.files.splice(0, appState.files.length,
        { id: 1, name: 'a.md', size: 5, text: 'edited', dirty: true, loaded: true, encoding: 'gbk' },
        { id: 2, name: 'b.md', size: 1, text: 'b', loaded: true, encoding: 'utf-8' });
      appState.active = null;
      // "name!" stands for a file of that name with other content (another size).
      drop(c.drop.map((entry) => (entry.endsWith('!')
        ? fileObject(entry.slice(0, -1), 'other content')
        : fileObject(entry, entry === 'a.md' ? 'abcde' : entry === 'b.md' ? 'x' : '# new'))));
      await page.settle();
      assert.equal(active().name, c.active);
      assert.deepEqual(names(), ['a.md', 'b.md', ...(c.added || [])]);
      assert.deepEqual([appState.files[0].text, appState.files[0].encoding], ['edited', 'gbk']);
    });
  }
});

test('a queued file that cannot be read says so and keeps its tab, still queued', async () => {
  const bad = unreadable('gone.md');
  drop([fileObject('first.md', '# First'), bad]);
  await page.settle();
  assert.equal(page.toast(), '加载失败: gone.md');
  assert.deepEqual(names(), ['first.md', 'gone.md']);
  assert.deepEqual([appState.files[1].loaded, appState.files[1].fileObj], [false, bad]);
  assert.equal(active().name, 'first.md');
});

test('queueFileObject resolves once the background decoding has ended', async () => {
  await queueFileObject(fileObject('alone.md', 'alone'));
  assert.deepEqual(appState.files.map((d) => [d.name, d.loaded, d.text]), [['alone.md', true, 'alone']]);
});

test('a first Markdown file that cannot be read ends the drop silently; its images are kept', async () => {
  drop([fileObject('pic.png', 'png'), unreadable('first.md'), fileObject('second.md', 'second')]);
  await page.settle();
  assert.deepEqual(names(), []);
  assert.ok(appState.assets['pic.png']);
  assert.equal(page.toast(), null);
});

test('a drop with nothing to open', async (t) => {
  const cases = [
    { name: 'a PDF alone', files: [fileObject('paper.pdf', '%PDF')], toast: '请放置 Markdown 或图片文件' },
    { name: 'no files at all (text dragged)', files: [], toast: null },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      byId('toast').classList.remove('on');
      drop(c.files);
      await page.settle();
      assert.equal(page.toast(), c.toast);
      assert.deepEqual(names(), []);
    });
  }
});
