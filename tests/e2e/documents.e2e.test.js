// The road of a user through documents in the real window: starting with a file, a later
// launch, opening files and folders, new documents, the source view, saving (in place,
// under a new name, and where the write must fail), closing tabs and the window.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, writeFileSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, waitUntil, removeTree } from './lib/harness.js';

const { By, Key } = webdriver;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A 1 x 1 PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');
const GBK_SAMPLE = readFileSync(new URL('../web/fixtures/zh-hans.gbk.md', import.meta.url));

function makeFiles(root) {
  const files = {
    'start.md': '# Start\n\nfirst file\n',
    'second.md': '# Second\n\nfrom a later launch $\\includegraphics[height=1em]{pic.png}$\n',
    'picked/one.md': '# One\n',
    'picked/two.md': '# Two\n',
    'picked/real.md': '# Real dialog\n',
    'inplace/doc.md': '# In place\n',
    'folder/B.markdown': '# Folder B\n\n![pic](pic.png)\n',
    'folder/a.md': '# Folder A\n',
    'folder/notes.txt': 'plain notes\n',
    'folder/report.pdf': '%PDF-1.4\n',
    'folder/sub/deep.md': '# Deep\n',
    'folder/sub.md/inner.md': '# Inner\n',
    blocked: 'a regular file where a folder would be\n',
  };
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(join(root, name, '..'), { recursive: true });
    writeFileSync(join(root, name), text);
  }
  writeFileSync(join(root, 'folder/pic.png'), PNG);
  writeFileSync(join(root, 'folder/sub/deep.png'), PNG);
  writeFileSync(join(root, 'picked/gbk.md'), GBK_SAMPLE);
}

describe('documents in the real window', () => {
  let app;
  let root;

  const path = (name) => join(root, name);
  const click = async (id) => (await app.driver.findElement(By.id(id))).click();
  const ctrl = (key) => app.driver.actions().keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL).perform();

  // What the page shows: the tabs, the active document, the footer and the buttons.
  const view = () => app.exec(() => {
    const tabs = [...document.querySelectorAll('#tabs .tab')].map((t) => ({
      name: t.children[t.children.length - 2].textContent,
      on: t.classList.contains('on'),
      dirty: Boolean(t.querySelector('.tab-dirty-dot')),
      title: t.title,
    }));
    return {
      tabs,
      names: tabs.map((t) => t.name),
      active: (tabs.find((t) => t.on) || {}).name || null,
      encoding: document.getElementById('footer-encoding').textContent,
      saveDisabled: document.getElementById('save-btn').disabled,
      sourceShown: document.getElementById('source-view').classList.contains('on'),
      source: document.getElementById('source-code').value,
      content: document.getElementById('content').innerText,
    };
  });

  const toastShows = (text) => waitFor(app, (t) => {
    const toast = document.getElementById('toast');
    return toast.classList.contains('on') && toast.textContent === t;
  }, { args: [text] });

  const activeIs = (name) => waitFor(app, (n) => {
    const on = document.querySelector('#tabs .tab.on');
    return on && on.children[on.children.length - 2].textContent === n
      && document.querySelector('#content article') !== null;
  }, { args: [name] });

  // The real GTK file chooser, answered from the keyboard: Ctrl+L, the path, Return. The
  // keys go to the focused window as a user's would (events sent to a window id are not
  // taken once the page has had WebDriver's input).
  async function answerRealDialog(title, keys) {
    const id = await waitUntil(() => app.x11('search', '--onlyvisible', '--name', `^${title}$`).stdout.trim().split('\n')[0], { timeout: 10000 });
    app.x11('windowactivate', '--sync', id);
    for (const k of keys) {
      if (k.type) app.x11('type', '--delay', '20', k.type);
      else app.x11('key', '--delay', '50', k.key);
      await sleep(300);
    }
  }

  // Typed at the end of the editor's text, where the caret stands after the editor opens.
  async function typeInSource(text) {
    await (await app.driver.findElement(By.id('source-code'))).sendKeys(text.split('\n').join(Key.ENTER));
  }

  // A real click (xdotool) at the element's centre, once it has stopped moving: the tab
  // strip may still be scrolling smoothly to the active tab. WebDriver's own right-click
  // lands elsewhere and ends in a primary click, and its primary click on a button that
  // closes the window waits for an answer that never comes.
  async function realClick(element, button = '1') {
    await app.exec((e) => e.scrollIntoView({ inline: 'center', block: 'nearest' }), element);
    const centreOf = () => app.exec((e) => {
      const r = e.getBoundingClientRect();
      return JSON.stringify({ x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) });
    }, element);
    let last = null;
    const centre = JSON.parse(await waitUntil(async () => {
      await sleep(150);
      const now = await centreOf();
      const stable = now === last;
      last = now;
      return stable && now;
    }));
    // xdotool now and then answers no geometry for the window; ask again.
    const win = await waitUntil(() => {
      const g = app.geometry();
      return Number.isFinite(g.x) && Number.isFinite(g.y) && g;
    });
    app.x11('mousemove', '--sync', String(win.x + centre.x), String(win.y + centre.y));
    // The page must have seen the pointer arrive before the button goes down.
    await sleep(300);
    app.x11('click', button);
  }

  async function confirmShows() {
    await waitFor(app, () => document.getElementById('confirm-overlay').classList.contains('on'));
    return app.exec(() => document.getElementById('confirm-msg-text').textContent);
  }

  before(async () => {
    root = mkdtempSync(join(tmpdir(), 'quirn-docs-'));
    makeFiles(root);
    app = await startApp({ args: [join(root, 'start.md')] });
  });

  after(async () => {
    await app.quit();
    if (!process.env.QUIRN_KEEP_E2E) removeTree(root);
  });

  test('a file named at start-up opens in its tab', async () => {
    await activeIs('start.md');
    const v = await view();
    assert.deepEqual(v.tabs, [{ name: 'start.md', on: true, dirty: false, title: path('start.md') }]);
    assert.match(v.content, /first file/);
    assert.equal(v.encoding, 'UTF-8');
    assert.ok(v.saveDisabled);
    assert.equal(await app.exec(() => document.getElementById('app-name').classList.contains('hidden')), true);
  });

  test('a second launch hands its file to the running window', async () => {
    const second = app.launchSecond([path('second.md')]);
    assert.equal(second.code, 0, second.stderr);
    await toastShows('已打开: second.md');
    await activeIs('second.md');
    assert.deepEqual((await view()).names, ['start.md', 'second.md']);

    assert.equal(app.launchSecond([path('start.md')]).code, 0);
    await activeIs('start.md');
    assert.deepEqual((await view()).names, ['start.md', 'second.md'], 'the same path shows the open tab');
  });

  test('open one file through the real dialog', async () => {
    await click('fob');
    await answerRealDialog('Open', [{ key: 'ctrl+l' }, { type: path('picked/real.md') }, { key: 'Return' }]);
    await activeIs('real.md');
    assert.deepEqual((await view()).names, ['start.md', 'second.md', 'real.md']);
  });

  test('open several files at once, a GBK one among them', async () => {
    app.answerNextDialog([path('picked/one.md'), path('picked/gbk.md'), path('picked/missing.md'), path('picked/two.md')]);
    await ctrl('o');
    await toastShows(`无法打开: No such file or directory (os error 2)`);
    await activeIs('two.md');
    const v = await view();
    assert.deepEqual(v.names.slice(-3), ['one.md', 'gbk.md', 'two.md']);
    assert.equal(v.encoding, 'UTF-8');
    const gbk = (await app.driver.findElements(By.css('#tabs .tab')))[4];
    await gbk.click();
    await activeIs('gbk.md');
    const shown = await view();
    assert.equal(shown.encoding, 'GBK');
    assert.match(shown.content, /红楼梦/);
  });

  test('open a folder: its Markdown-like files as tabs, its images indexed, sub-folders left out', async () => {
    const before = (await view()).names.length;
    app.answerNextDialog(path('folder'));
    await click('fdb');
    await toastShows('已索引 1 个图片');
    await activeIs('B.markdown');
    const v = await view();
    assert.deepEqual(v.names.slice(before), ['B.markdown', 'a.md', 'notes.txt']);
    const src = await app.exec(() => document.querySelector('#content img').getAttribute('src'));
    assert.match(src, /^data:image\/png;base64,/);
    await sleep(600); // the article fades in
    await app.screenshot('documents-many-tabs');
    // A formula shown before the folder came is kept typeset, but its image is looked up again.
    await (await app.driver.findElements(By.css('#tabs .tab')))[1].click();
    await activeIs('second.md');
    assert.match(await app.exec(() => document.querySelector('#content .katex img').getAttribute('src')), /^data:image\/png;base64,/);
  });

  test('a new document opens in the source view; editing marks it unsaved', async () => {
    await click('new-tab-btn');
    await toastShows('已创建新文档');
    let v = await view();
    const name = `未命名-${v.names.length}.md`;
    assert.equal(v.active, name);
    assert.ok(v.sourceShown);
    assert.equal(v.source, '# 新文档\n\n在此开始编写...\n');
    assert.ok(v.tabs.find((t) => t.on).dirty);
    assert.ok(!v.saveDisabled);
    await typeInSource('\nwritten in the source view');
    v = await view();
    assert.match(v.source, /written in the source view$/);
  });

  test('save the new document under a name from the real save dialog', async () => {
    const target = path('saved/new-doc.md');
    mkdirSync(path('saved'));
    await click('save-btn');
    await answerRealDialog('Save', [{ key: 'ctrl+a' }, { type: target }, { key: 'Return' }]);
    await toastShows('文件已保存');
    assert.equal(readFileSync(target, 'utf8'), '# 新文档\n\n在此开始编写...\n\nwritten in the source view');
    const v = await view();
    const tab = v.tabs.find((t) => t.on);
    assert.deepEqual(tab, { name: 'new-doc.md', on: true, dirty: false, title: target });
    assert.ok(v.saveDisabled);
    assert.ok(v.sourceShown, 'saving keeps the source view');

    await typeInSource('\nsecond save');
    await ctrl('s');
    await toastShows('文件已保存');
    assert.match(readFileSync(target, 'utf8'), /second save$/);
  });

  test('leaving the source view writes the edit back to the file', async () => {
    const start = (await app.driver.findElements(By.css('#tabs .tab')))[0];
    await start.click();
    await activeIs('start.md');
    await ctrl('u');
    await typeInSource('\nedited then left');
    await ctrl('r');
    await toastShows('已保存');
    assert.equal(readFileSync(path('start.md'), 'utf8'), '# Start\n\nfirst file\n\nedited then left');
    const v = await view();
    assert.ok(!v.sourceShown);
    assert.match(v.content, /edited then left/);
    assert.ok(!v.tabs[0].dirty);
  });

  test('save in place, then a write that must fail keeps the document unsaved', async () => {
    app.answerNextDialog([path('inplace/doc.md')]);
    await click('fob');
    await activeIs('doc.md');
    await ctrl('u');
    await typeInSource('\nkept');
    await ctrl('s');
    await toastShows('文件已保存');
    assert.equal(readFileSync(path('inplace/doc.md'), 'utf8'), '# In place\n\nkept');

    // The file's folder becomes a regular file: the write fails even for root.
    rmSync(path('inplace'), { recursive: true });
    writeFileSync(path('inplace'), 'not a folder');
    await typeInSource('\nnot written');
    await ctrl('s');
    await toastShows('保存失败: Not a directory (os error 20)');
    const v = await view();
    assert.ok(v.tabs.find((t) => t.on).dirty);
    assert.ok(!v.saveDisabled);
    assert.match(v.source, /not written$/);

    await ctrl('r');
    assert.ok(!(await view()).sourceShown);
  });

  test('a save-as that fails leaves the new document without a file and unsaved', async () => {
    await ctrl('n');
    await toastShows('已创建新文档');
    const name = (await view()).active;
    app.answerNextDialog(path('blocked/x.md'));
    await ctrl('s');
    await toastShows('保存失败: Not a directory (os error 20)');
    const tab = (await view()).tabs.find((t) => t.on);
    assert.deepEqual(tab, { name, on: true, dirty: true, title: '' });
    assert.ok(!existsSync(path('blocked/x.md')));
    await ctrl('r');
  });

  test('closing tabs asks about unsaved changes', async () => {
    const dirtyName = (await view()).active;
    const crossOf = async (name) => {
      const tabs = await app.driver.findElements(By.css('#tabs .tab'));
      for (const tab of tabs) {
        if ((await tab.getText()).startsWith(name)) {
          // The strip scrolls sideways; the pointer can only reach what it shows.
          await app.exec((t) => t.scrollIntoView({ inline: 'center' }), tab);
          await sleep(300);
          await app.driver.actions().move({ origin: tab }).perform();
          return tab.findElement(By.css('.tc'));
        }
      }
      throw new Error(`no tab ${name}`);
    };

    await (await crossOf(dirtyName)).click();
    assert.equal(await confirmShows(), `文件 "${dirtyName}" 有未保存的更改，确定关闭吗？`);
    await click('confirm-cancel');
    assert.ok((await view()).names.includes(dirtyName));

    await (await crossOf('two.md')).click();
    await waitFor(app, () => ![...document.querySelectorAll('#tabs .tab')].some((t) => t.textContent.startsWith('two.md')));
    assert.equal(await app.exec(() => document.getElementById('confirm-overlay').classList.contains('on')), false);

    // The context menu on the first tab: close everything to its right, one unsaved among them.
    const first = (await app.driver.findElements(By.css('#tabs .tab')))[0];
    // Under load the X server now and then drops the press; a user would click again.
    const menuOpen = () => document.getElementById('tab-ctx-menu').classList.contains('on');
    for (let attempt = 0; attempt < 3 && !(await app.exec(menuOpen)); attempt++) {
      await realClick(first, '3');
      await waitFor(app, menuOpen, { timeout: 3000 }).catch(() => {});
    }
    await waitFor(app, menuOpen);
    await (await app.driver.findElement(By.css('#tab-ctx-menu [data-action="close-right"]'))).click();
    assert.equal(await confirmShows(), '右边有 2 个未保存的文件，确定关闭吗？');
    await click('confirm-ok');
    await activeIs('start.md');
    assert.deepEqual((await view()).names, ['start.md']);
  });

  test('closing the window with unsaved changes asks first', async () => {
    await ctrl('u');
    await typeInSource('\nunsaved at the end');
    await click('win-close');
    assert.equal(await confirmShows(), '以下文件有未保存的更改：\nstart.md\n\n确定关闭吗？');
    await click('confirm-cancel');
    await sleep(500);
    assert.equal(app.visibleWindowCount(), 1);
    await click('win-close');
    await confirmShows();
    await realClick(await app.driver.findElement(By.id('confirm-ok')));
    await waitUntil(() => app.visibleWindowCount() === 0, { timeout: 10000 });
    assert.equal(readFileSync(path('start.md'), 'utf8'), '# Start\n\nfirst file\n\nedited then left', 'nothing saved');
  });
});
