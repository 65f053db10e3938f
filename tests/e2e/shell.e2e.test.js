// The shell of the page in the real window: the markup, the window buttons, the title
// bar as drag area, the close check for unsaved documents, web links and the context menu.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, waitUntil, removeTree } from './lib/harness.js';

const { By, Key } = webdriver;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const MARKUP_IDS = [...readFileSync(new URL('../../web/index.html', import.meta.url), 'utf8')
  .matchAll(/\sid="([^"]+)"/g)].map((m) => m[1]);
// Xvfb's screen in the harness.
const SCREEN = { width: 1600, height: 1000 };

// Screen position of a point inside a page element (the window has no frame).
async function screenPoint(app, selector, dx = 0.5, dy = 0.5) {
  const rect = await app.exec((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  }, selector);
  const g = app.geometry();
  return { x: Math.round(g.x + rect.x + rect.width * dx), y: Math.round(g.y + rect.y + rect.height * dy) };
}

async function doubleClickAt(app, point) {
  app.x11('mousemove', String(point.x), String(point.y));
  await sleep(150);
  app.x11('click', '--repeat', '2', '--delay', '80', '1');
}

const isMaximized = (app) => {
  const g = app.geometry();
  return g.width === SCREEN.width && g.height === SCREEN.height;
};
const isRestored = (app) => {
  const g = app.geometry();
  return g.width === 1200 && g.height === 800;
};

describe('the page in its window', () => {
  let app;
  before(async () => { app = await startApp(); });
  after(async () => { await app.quit(); });

  test('shows the welcome screen; saved for review', async () => {
    await waitFor(app, () => document.fonts.status === 'loaded');
    await sleep(600);
    const state = await app.exec(() => ({
      welcome: getComputedStyle(document.getElementById('welcome')).display,
      appName: getComputedStyle(document.getElementById('app-name')).display !== 'none',
      allFiles: getComputedStyle(document.getElementById('tab-menu-btn')).display,
      encoding: document.getElementById('footer-encoding').textContent,
      wc: document.getElementById('wc').textContent,
    }));
    assert.deepEqual(state, { welcome: 'flex', appName: true, allFiles: 'none', encoding: 'UTF-8', wc: '' });
    await app.screenshot('shell-welcome');
  });

  test('every id of the markup is present exactly once', async () => {
    const ids = await app.exec(() => [...document.querySelectorAll('[id]')].map((e) => e.id));
    for (const id of MARKUP_IDS) assert.equal(ids.filter((x) => x === id).length, 1, id);
    assert.deepEqual(ids.filter((id, i) => ids.indexOf(id) !== i), []);
  });

  test('the packaged fonts load from the application itself', async () => {
    const fonts = await app.exec(() => [...document.fonts]
      .filter((f) => f.status === 'loaded').map((f) => `${f.family.replace(/"/g, '')} ${f.weight}`));
    for (const face of ['DM Sans 400', 'Nunito 700', 'JetBrains Mono 400']) assert.ok(fonts.includes(face), fonts.join());
    // Every face's file is one of the page's own: a path of the application or inlined.
    const sources = await app.exec(() => [...document.styleSheets]
      .filter((sheet) => sheet.href && new URL(sheet.href).origin === location.origin)
      .flatMap((sheet) => [...sheet.cssRules])
      .filter((rule) => rule instanceof CSSFontFaceRule)
      .map((rule) => rule.style.getPropertyValue('src')));
    assert.ok(sources.length >= 36, sources.length);
    for (const src of sources) assert.match(src, /^url\("(\/assets\/|data:)[^"]*"\)/, src);
  });

  test('the maximise button maximises and restores, and shows the state', async () => {
    await app.driver.findElement(By.id('win-maximize')).click();
    await waitUntil(() => isMaximized(app));
    assert.equal(await waitFor(app, () => document.getElementById('win-maximize').title === '还原'
      && document.querySelectorAll('#win-maximize rect').length), 2);
    await app.driver.findElement(By.id('win-maximize')).click();
    await waitUntil(() => isRestored(app));
    await waitFor(app, () => document.getElementById('win-maximize').title === '最大化');
  });

  test('a double-click on the title bar toggles maximise once', async () => {
    const empty = await screenPoint(app, '#tabs', 0.5, 0.5);
    await doubleClickAt(app, empty);
    await waitUntil(() => isMaximized(app));
    await sleep(500);
    assert.ok(isMaximized(app), 'toggled back by a second handler');
    await doubleClickAt(app, await screenPoint(app, '#tabs', 0.5, 0.5));
    await waitUntil(() => isRestored(app));
    await sleep(500);
    assert.ok(isRestored(app));
  });

  test('a press and drag on the title bar moves the window', async () => {
    const before = app.geometry();
    const start = await screenPoint(app, '#tabs', 0.5, 0.5);
    app.x11('mousemove', String(start.x), String(start.y));
    await sleep(150);
    app.x11('mousedown', '1');
    await sleep(150);
    app.x11('mousemove', String(start.x + 50), String(start.y + 30));
    await sleep(200);
    app.x11('mousemove', String(start.x + 100), String(start.y + 60));
    await sleep(300);
    app.x11('mouseup', '1');
    await waitUntil(() => app.geometry().x !== before.x);
    const moved = app.geometry();
    assert.ok(Math.abs(moved.x - (before.x + 100)) <= 4 && Math.abs(moved.y - (before.y + 60)) <= 4,
      `${JSON.stringify(before)} -> ${JSON.stringify(moved)}`);
    assert.equal(moved.width, before.width);
  });

  test('the window keeps its minimum size of 600 x 400', async () => {
    app.x11('windowsize', app.windowId(), '300', '200');
    await sleep(500);
    const g = app.geometry();
    assert.ok(g.width >= 600 && g.height >= 400, JSON.stringify(g));
    app.x11('windowsize', app.windowId(), '1200', '800');
    await waitUntil(() => isRestored(app));
  });

  test('a double-click on a tab toggles maximise too', async () => {
    await app.driver.findElement(By.id('new-tab-btn')).click();
    await waitFor(app, () => document.querySelectorAll('#tabs .tab').length === 1);
    await doubleClickAt(app, await screenPoint(app, '#tabs .tab'));
    await waitUntil(() => isMaximized(app));
    await sleep(500);
    assert.ok(isMaximized(app));
    await doubleClickAt(app, await screenPoint(app, '#tabs .tab'));
    await waitUntil(() => isRestored(app));
  });

  test('web links reach the desktop\'s browser once each and the page stays', async () => {
    // The guard serves every link of the page; these sit above whatever view is shown.
    await app.exec(() => {
      const links = document.createElement('div');
      links.style.cssText = 'position:fixed;left:300px;top:200px;z-index:450;background:var(--surface);padding:20px';
      links.innerHTML = '<p><a id="plain" href="https://example.com/plain">plain</a></p>' +
        '<p><a id="blank" href="https://example.com/blank" target="_blank">blank</a></p>';
      document.body.append(links);
    });
    const href = await app.exec(() => location.href);
    await app.driver.findElement(By.id('plain')).click();
    await waitUntil(() => app.openedInBrowser().length === 1);
    await app.driver.findElement(By.id('blank')).click();
    await waitUntil(() => app.openedInBrowser().length === 2);
    await sleep(1500);
    assert.deepEqual(app.openedInBrowser(), ['https://example.com/plain', 'https://example.com/blank']);
    assert.equal(await app.exec(() => location.href), href);
    assert.equal(app.visibleWindowCount(), 1);
  });

  test('a right click shows no menu', async () => {
    const visible = () => app.x11('search', '--onlyvisible', '--name', '').stdout.trim().split('\n').filter(Boolean).length;
    const rightClick = async (point) => {
      app.x11('mousemove', String(point.x), String(point.y));
      await sleep(150);
      app.x11('click', '3');
      await sleep(800);
    };
    const windows = visible();
    for (const selector of ['#read', '#footer', '#topbar']) {
      await rightClick(await screenPoint(app, selector, 0.3, 0.5));
      assert.equal(visible(), windows, selector);
    }
    // The same right click with the page's guard bypassed does open the web view's menu.
    await app.exec(() => window.addEventListener('contextmenu', (e) => e.stopPropagation(), { capture: true, once: true }));
    await rightClick(await screenPoint(app, '#read', 0.3, 0.5));
    assert.ok(visible() > windows, 'the check sees a menu when there is one');
    app.x11('key', 'Escape');
  });

  test('the minimise button minimises the window', async () => {
    const id = app.windowId();
    await app.driver.findElement(By.id('win-minimize')).click();
    await waitUntil(() => app.visibleWindowCount() === 0);
    app.x11('windowactivate', id);
    await waitUntil(() => app.visibleWindowCount() === 1);
  });
});

describe('closing the window', () => {
  let dir;
  let file;
  before(() => {
    dir = mkdtempSync(join(tmpdir(), 'quirn-close-'));
    file = join(dir, 'notes.md');
    writeFileSync(file, '# Notes\n');
  });
  after(() => removeTree(dir));

  // A program that closed itself may still be writing its caches while the harness
  // cleans up: each app gets a folder of this test's, removed with retries at the end.
  const start = (options = {}) => startApp({ ...options, workDir: mkdtempSync(join(dir, 'app-')) });
  const closed = (app) => waitUntil(() => app.visibleWindowCount() === 0);
  const confirmation = (app) => waitFor(app, () => document.getElementById('confirm-overlay').classList.contains('on')
    && document.getElementById('confirm-msg-text').textContent);
  // The click that closes the window would leave the driver's click unanswered.
  const clickSoon = (app, id) => app.exec((i) => { setTimeout(() => document.getElementById(i).click(), 300); }, id);

  test('without unsaved documents it closes at once', async () => {
    const app = await start({ args: [file] });
    try {
      await waitFor(app, () => document.querySelectorAll('#tabs .tab').length === 1);
      await clickSoon(app, 'win-close');
      await closed(app);
    } finally {
      await app.quit();
    }
  });

  test('an edit in the source view counts as unsaved; nothing is written on this road', async () => {
    const app = await start({ args: [file] });
    try {
      await waitFor(app, () => document.querySelectorAll('#tabs .tab').length === 1);
      await app.driver.findElement(By.id('src-btn')).click();
      await waitFor(app, () => document.getElementById('source-view').classList.contains('on'));
      const area = app.driver.findElement(By.id('source-code'));
      await area.sendKeys(Key.END, 'more');
      await app.driver.findElement(By.id('win-close')).click();
      assert.equal(await confirmation(app), '以下文件有未保存的更改：\nnotes.md\n\n确定关闭吗？');
      await app.screenshot('shell-close-confirm');
      await app.driver.findElement(By.id('confirm-cancel')).click();
      await sleep(800);
      assert.equal(app.visibleWindowCount(), 1);
      assert.equal(await app.exec(() => document.getElementById('confirm-overlay').classList.contains('on')), false);
      await app.driver.findElement(By.id('win-close')).click();
      await confirmation(app);
      await clickSoon(app, 'confirm-ok');
      await closed(app);
      assert.equal(readFileSync(file, 'utf8'), '# Notes\n');
    } finally {
      await app.quit();
    }
  });

  test('with two unsaved documents it names both; cancel keeps them, OK closes', async () => {
    const app = await start();
    try {
      for (const count of [1, 2]) {
        await app.driver.findElement(By.id('new-tab-btn')).click();
        await waitFor(app, (n) => document.querySelectorAll('#tabs .tab').length === n, { args: [count] });
      }
      await app.driver.findElement(By.id('win-close')).click();
      assert.equal(await confirmation(app), '以下文件有未保存的更改：\n未命名-1.md、未命名-2.md\n\n确定关闭吗？');
      await app.exec(() => document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })));
      await sleep(800);
      assert.equal(app.visibleWindowCount(), 1);
      assert.equal(await app.exec(() => document.querySelectorAll('#tabs .tab').length), 2);
      await app.driver.findElement(By.id('win-close')).click();
      await confirmation(app);
      await clickSoon(app, 'confirm-ok');
      await closed(app);
    } finally {
      await app.quit();
    }
  });
});
