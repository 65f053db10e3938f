// Dropping files onto the real window. Drops of file objects are sent to the page by
// script, with the web view's own DataTransfer and File objects; a real drag from another
// program (an X drag of file addresses from a small GTK program, as a file manager makes)
// must leave the page in place.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, waitUntil, removeTree } from './lib/harness.js';
import { DRAG_SOURCE_TITLE, buildDragSource, startDragSource } from './lib/drag-source.js';

const { By } = webdriver;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A 1 x 1 PNG.
const PNG_BASE64 = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
const fixture = (name) => readFileSync(new URL(`../web/fixtures/${name}`, import.meta.url));

describe('dropping files onto the window', () => {
  let app;
  let root;

  const view = () => app.exec(() => {
    const tabs = [...document.querySelectorAll('#tabs .tab')].map((t) => ({
      name: t.children[t.children.length - 2].textContent,
      on: t.classList.contains('on'),
    }));
    return {
      tabs,
      names: tabs.map((t) => t.name),
      active: (tabs.find((t) => t.on) || {}).name || null,
      encoding: document.getElementById('footer-encoding').textContent,
      content: document.getElementById('content').innerText,
    };
  });

  const activeIs = (name) => waitFor(app, (n) => {
    const on = document.querySelector('#tabs .tab.on');
    return on && on.children[on.children.length - 2].textContent === n
      && document.querySelector('#content article') !== null;
  }, { args: [name] });

  const toastShows = (text) => waitFor(app, (t) => {
    const toast = document.getElementById('toast');
    return toast.classList.contains('on') && toast.textContent === t;
  }, { args: [text] });

  const overlayShown = () => app.exec(() => document.getElementById('drop-overlay').classList.contains('on'));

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
    assert.ok(await overlayShown());
    assert.ok(await sendDrag('drop', files));
    assert.equal(await overlayShown(), false);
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
    assert.ok(await overlayShown());
    await app.screenshot('drop-overlay');
    await sendDrag('dragleave', files);
    assert.equal(await overlayShown(), false);
    await sendDrag('dragenter', []);
    assert.equal(await overlayShown(), false, 'no files, no overlay');
    await sendDrag('dragleave', []);
  });

  test('a Shift_JIS file is decoded by the page and opens in its tab', async () => {
    await dropFiles([file('旅行.md', fixture('ja.shift_jis.md'))]);
    await activeIs('旅行.md');
    const v = await view();
    assert.deepEqual(v.tabs, [{ name: '旅行.md', on: true }]);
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
    await activeIs('uses-pic.md');
    const v = await view();
    assert.deepEqual(v.names, ['旅行.md', 'uses-pic.md', 'korean.md', 'three.txt']);
    assert.equal(v.active, 'uses-pic.md');
    assert.equal(await app.exec(() => document.querySelector('#content img').getAttribute('src')), 'dropped-pic.png',
      'the picture is not known yet');
    (await app.driver.findElements(By.css('#tabs .tab')))[2].click();
    await activeIs('korean.md');
    const korean = await view();
    assert.match(korean.content, /오늘은 서울에서 부산까지 기차를 타고 여행했습니다\./);
    assert.equal(korean.encoding, 'EUC-KR');
  });

  test('an image joins the asset map: a document shows it from its next rendering on', async () => {
    await dropFiles([file('Dropped-Pic.PNG', Buffer.from(PNG_BASE64, 'base64'))]);
    assert.equal((await view()).names.length, 4, 'an image opens no tab');
    (await app.driver.findElements(By.css('#tabs .tab')))[1].click();
    await activeIs('uses-pic.md');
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
    await toastShows('请放置 Markdown 或图片文件');
    assert.equal((await view()).names.length, 4);
  });

  test('a real drag of a file from another program leaves the page in place', async () => {
    const doc = join(root, 'outside.md');
    writeFileSync(doc, '# Outside\n');
    const source = startDragSource(buildDragSource(root), app, [pathToFileURL(doc).href]);
    try {
      const id = await waitUntil(() => app.x11('search', '--onlyvisible', '--name', `^${DRAG_SOURCE_TITLE}$`).stdout.trim().split('\n')[0]);
      const win = await waitUntil(() => {
        const g = app.geometry();
        return Number.isFinite(g.x) && Number.isFinite(g.width) && g;
      });
      // Beside the program's window, so that it does not cover the source.
      app.x11('windowmove', '--sync', id, String(win.x + win.width + 20), String(win.y + 40));
      await sleep(300);
      const start = { x: win.x + win.width + 60, y: win.y + 80 };
      const end = { x: win.x + Math.round(win.width / 2), y: win.y + Math.round(win.height / 2) };
      const before = await app.exec(() => location.href);
      await app.exec(() => {
        window.seenDrops = [];
        document.addEventListener('drop', (e) => window.seenDrops.push([...e.dataTransfer.types]), true);
      });
      app.x11('mousemove', '--sync', String(start.x), String(start.y));
      await sleep(200);
      app.x11('mousedown', '1');
      const steps = 12;
      for (let i = 1; i <= steps; i++) {
        app.x11('mousemove', '--sync', String(Math.round(start.x + ((end.x - start.x) * i) / steps)),
          String(Math.round(start.y + ((end.y - start.y) * i) / steps)));
        await sleep(60);
      }
      await sleep(300);
      app.x11('mouseup', '1');
      const types = await waitFor(app, () => window.seenDrops && window.seenDrops[0]);
      assert.ok(types.includes('text/uri-list'), 'the drop reached the page');
      await sleep(500);
      assert.equal(await app.exec(() => location.href), before, 'the web view did not load the file');
      assert.equal((await view()).active, 'uses-pic.md');
    } finally {
      source.kill();
    }
  });
});
