// Dropping files onto the real window. Drops of file objects (what a browser gives) are
// sent to the page by script, with the web view's own DataTransfer and File objects. Files
// from another program are dragged for real: an X drag of file addresses from a small GTK
// program, as a file manager makes; the web view hides those addresses from the page, and
// the program's host hands their paths over on the drop.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, waitUntil, removeTree } from './lib/harness.js';
import { DRAG_SOURCE_TITLE, buildDragSource, startDragSource } from './lib/drag-source.js';

const { By, Key } = webdriver;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A 1 x 1 PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');
const fixture = (name) => readFileSync(new URL(`../web/fixtures/${name}`, import.meta.url));

// The tab strip, the active document's text and the footer's encoding.
const view = (app) => app.exec(() => {
  const tabs = [...document.querySelectorAll('#tabs .tab')].map((t) => ({
    name: t.children[t.children.length - 2].textContent,
    on: t.classList.contains('on'),
    title: t.title,
  }));
  return {
    tabs,
    names: tabs.map((t) => t.name),
    active: (tabs.find((t) => t.on) || {}).name || null,
    encoding: document.getElementById('footer-encoding').textContent,
    content: document.getElementById('content').innerText,
  };
});

const activeIs = (app, name) => waitFor(app, (n) => {
  const on = document.querySelector('#tabs .tab.on');
  return on && on.children[on.children.length - 2].textContent === n
    && document.querySelector('#content article') !== null;
}, { args: [name] });

const toastShows = (app, text) => waitFor(app, (t) => {
  const toast = document.getElementById('toast');
  return toast.classList.contains('on') && toast.textContent === t;
}, { args: [text] });

const overlayShown = (app) => app.exec(() => document.getElementById('drop-overlay').classList.contains('on'));

describe('dropping file objects onto the window', () => {
  let app;
  let root;

  // Sends a drag event carrying these files (name and base64 bytes) to the element under
  // the window's middle, as the web view does for a drag of files.
  const sendDrag = (type, files = []) => app.exec((eventType, list) => {
    const transfer = new DataTransfer();
    for (const f of list) {
      const bytes = Uint8Array.from(atob(f.base64), (c) => c.charCodeAt(0));
      transfer.items.add(new File([bytes], f.name));
    }
    const target = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
    const event = new DragEvent(eventType, { bubbles: true, cancelable: true, dataTransfer: transfer });
    target.dispatchEvent(event);
    return event.defaultPrevented;
  }, type, files);

  const file = (name, bytes) => ({ name, base64: Buffer.from(bytes).toString('base64') });

  // Enter, hover and drop, as a drag of these files does; the overlay shows while they hover.
  async function dropFiles(files) {
    assert.ok(await sendDrag('dragenter', files));
    assert.ok(await sendDrag('dragover', files), 'the drop is allowed');
    assert.ok(await overlayShown(app));
    assert.ok(await sendDrag('drop', files));
    assert.equal(await overlayShown(app), false);
  }

  before(async () => {
    root = mkdtempSync(join(tmpdir(), 'quirn-drop-'));
    app = await startApp();
  });

  after(async () => {
    if (app) await app.quit();
    if (!process.env.QUIRN_KEEP_E2E) removeTree(root);
  });

  test('the overlay shows while files hover and hides once every enter has left', async () => {
    const files = [file('a.md', '# A')];
    await sendDrag('dragenter', files);
    await sendDrag('dragenter', files);
    await sendDrag('dragleave', files);
    assert.ok(await overlayShown(app));
    await app.screenshot('drop-overlay');
    await sendDrag('dragleave', files);
    assert.equal(await overlayShown(app), false);
    await sendDrag('dragenter', []);
    assert.equal(await overlayShown(app), false, 'no files, no overlay');
    await sendDrag('dragleave', []);
  });

  test('a Shift_JIS file is decoded by the page and opens in its tab', async () => {
    await dropFiles([file('旅行.md', fixture('ja.shift_jis.md'))]);
    await activeIs(app, '旅行.md');
    const v = await view(app);
    assert.deepEqual(v.tabs, [{ name: '旅行.md', on: true, title: '' }], 'a file object has no path');
    assert.match(v.content, /今日は東京から京都まで新幹線で移動しました。/);
    assert.equal(v.encoding, 'SHIFT_JIS');
    await sleep(600); // the article fades in
    await app.screenshot('drop-shift-jis-opened');
  });

  test('three files: the first becomes active, the others fill their tabs in the background', async () => {
    await dropFiles([
      file('uses-pic.md', '# Uses a picture\n\n![pic](dropped-pic.png)\n'),
      file('korean.md', fixture('ko.euc-kr.md')),
      file('three.txt', 'three\n'),
    ]);
    await activeIs(app, 'uses-pic.md');
    const v = await view(app);
    assert.deepEqual(v.names, ['旅行.md', 'uses-pic.md', 'korean.md', 'three.txt']);
    assert.equal(v.active, 'uses-pic.md');
    assert.equal(await app.exec(() => document.querySelector('#content img').getAttribute('src')), 'dropped-pic.png',
      'the picture is not known yet');
    (await app.driver.findElements(By.css('#tabs .tab')))[2].click();
    await activeIs(app, 'korean.md');
    const korean = await view(app);
    assert.match(korean.content, /오늘은 서울에서 부산까지 기차를 타고 여행했습니다\./);
    assert.equal(korean.encoding, 'EUC-KR');
  });

  test('an image joins the asset map: a document shows it from its next rendering on', async () => {
    await dropFiles([file('Dropped-Pic.PNG', PNG)]);
    assert.equal((await view(app)).names.length, 4, 'an image opens no tab');
    (await app.driver.findElements(By.css('#tabs .tab')))[1].click();
    await activeIs(app, 'uses-pic.md');
    const loaded = await waitFor(app, () => {
      const img = document.querySelector('#content img');
      return img && img.getAttribute('src').startsWith('blob:') && img.complete && img.naturalWidth === 1;
    });
    assert.ok(loaded);
    await sleep(600);
    await app.screenshot('drop-image-shown');
  });

  test('a PDF alone is refused with a message', async () => {
    await dropFiles([file('paper.pdf', '%PDF-1.4\n')]);
    await toastShows(app, '请放置 Markdown 或图片文件');
    assert.equal((await view(app)).names.length, 4);
  });
});

describe('dropping files from another program', () => {
  let app;
  let root;
  let dragSource;

  const path = (name) => join(root, name);
  const ctrl = (key) => app.driver.actions().keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL).perform();

  // xdotool now and then answers no geometry for a window; ask again.
  function geometryOf(id) {
    return waitUntil(() => {
      const out = app.x11('getwindowgeometry', '--shell', id).stdout;
      const g = Object.fromEntries(out.trim().split('\n').map((l) => l.split('=')).map(([k, v]) => [k, Number(v)]));
      return Number.isFinite(g.X) && Number.isFinite(g.WIDTH) && { x: g.X, y: g.Y, width: g.WIDTH, height: g.HEIGHT };
    });
  }

  // Drags the files from the source window into the middle of the program's window with
  // the real pointer; the overlay must show while they hover. `shot` names a screenshot
  // taken then.
  async function dragIn(files, shot) {
    const proc = startDragSource(dragSource, app, files.map((f) => pathToFileURL(path(f)).href));
    try {
      const id = await waitUntil(() => app.x11('search', '--onlyvisible', '--name', `^${DRAG_SOURCE_TITLE}$`).stdout.trim().split('\n')[0]);
      // Beside the program's window, so that it does not cover the source.
      const win = await geometryOf(app.windowId());
      app.x11('windowmove', '--sync', id, String(win.x + win.width + 20), String(win.y + 40));
      const from = await geometryOf(id);
      const start = { x: from.x + Math.round(from.width / 2), y: from.y + Math.round(from.height / 2) };
      const end = { x: win.x + Math.round(win.width / 2), y: win.y + Math.round(win.height / 2) };
      app.x11('mousemove', '--sync', String(start.x), String(start.y));
      await sleep(200);
      app.x11('mousedown', '1');
      const steps = 12;
      for (let i = 1; i <= steps; i++) {
        const x = Math.round(start.x + ((end.x - start.x) * i) / steps);
        const y = Math.round(start.y + ((end.y - start.y) * i) / steps);
        app.x11('mousemove', '--sync', String(x), String(y));
        await sleep(60);
      }
      await waitUntil(() => overlayShown(app), { timeout: 5000 });
      if (shot) await app.screenshot(shot);
      app.x11('mouseup', '1');
      await waitUntil(async () => !(await overlayShown(app)), { timeout: 5000 });
    } finally {
      proc.kill();
    }
  }

  before(async () => {
    root = mkdtempSync(join(tmpdir(), 'quirn-drop-'));
    dragSource = buildDragSource(root);
    mkdirSync(path('dropped'));
    writeFileSync(path('dropped/读书 笔记.md'), fixture('zh-hans.gbk.md'));
    writeFileSync(path('dropped/uses-pic.md'), '# Uses a picture\n\n![pic](dropped-pic.png)\n');
    writeFileSync(path('dropped/two.md'), '# Two\n');
    writeFileSync(path('dropped/three.txt'), 'three\n');
    writeFileSync(path('dropped/dropped-pic.png'), PNG);
    writeFileSync(path('dropped/paper.pdf'), '%PDF-1.4\n');
    app = await startApp();
  });

  after(async () => {
    if (app) await app.quit();
    if (!process.env.QUIRN_KEEP_E2E) removeTree(root);
  });

  test('one GBK file opens with its path and the host\'s encoding; saving writes it in place', async () => {
    const pageBefore = await app.exec(() => {
      window.seenDrops = [];
      document.addEventListener('drop', (e) => window.seenDrops.push([...e.dataTransfer.types]), true);
      return location.href;
    });
    await dragIn(['dropped/读书 笔记.md'], 'drop-overlay-from-program');
    await activeIs(app, '读书 笔记.md');
    const types = await waitFor(app, () => window.seenDrops && window.seenDrops[0]);
    assert.ok(types.includes('text/uri-list'), 'the page\'s own drop event still comes');
    assert.equal(await app.exec(() => location.href), pageBefore, 'the web view did not load the file');
    const v = await view(app);
    assert.deepEqual(v.tabs, [{ name: '读书 笔记.md', on: true, title: path('dropped/读书 笔记.md') }]);
    assert.match(v.content, /红楼梦/);
    assert.equal(v.encoding, 'GBK');
    await sleep(600); // the article fades in
    await app.screenshot('drop-gbk-opened');

    await ctrl('u');
    await (await app.driver.findElement(By.id('source-code'))).sendKeys(`${Key.ENTER}saved in place`);
    await ctrl('s');
    await toastShows(app, '文件已保存');
    // The host writes UTF-8.
    assert.equal(readFileSync(path('dropped/读书 笔记.md'), 'utf8'),
      `${fixture('zh-hans.utf8.md').toString('utf8')}\nsaved in place`);
    await ctrl('r');
  });

  test('three files: the first becomes active, all three get tabs', async () => {
    await dragIn(['dropped/uses-pic.md', 'dropped/two.md', 'dropped/three.txt']);
    await activeIs(app, 'uses-pic.md');
    await waitFor(app, () => document.querySelectorAll('#tabs .tab').length === 4);
    const v = await view(app);
    assert.deepEqual(v.names, ['读书 笔记.md', 'uses-pic.md', 'two.md', 'three.txt']);
    assert.equal(v.active, 'uses-pic.md');
    assert.deepEqual(v.tabs.slice(1).map((t) => t.title), ['uses-pic.md', 'two.md', 'three.txt'].map((n) => path(`dropped/${n}`)));
    assert.equal(await app.exec(() => document.querySelector('#content img').getAttribute('src')), 'dropped-pic.png',
      'the picture is not known yet');
  });

  test('an image joins the asset map: the document shows it from its next rendering on', async () => {
    await dragIn(['dropped/dropped-pic.png']);
    const tab = async (i) => (await app.driver.findElements(By.css('#tabs .tab')))[i];
    await (await tab(2)).click();
    await activeIs(app, 'two.md');
    await (await tab(1)).click();
    await activeIs(app, 'uses-pic.md');
    const src = await waitFor(app, () => {
      const img = document.querySelector('#content img');
      return img && img.getAttribute('src').startsWith('data:') && img.getAttribute('src');
    });
    assert.match(src, /^data:image\/png;base64,/);
    assert.equal((await view(app)).names.length, 4, 'an image opens no tab');
    await sleep(600);
    await app.screenshot('drop-image-shown');
  });

  test('a PDF alone is refused with a message', async () => {
    await dragIn(['dropped/paper.pdf']);
    await toastShows(app, '请放置 Markdown 或图片文件');
    assert.equal((await view(app)).names.length, 4);
  });
});
