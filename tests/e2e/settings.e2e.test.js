// Settings in the real window: the theme button with the code theme served by the program,
// the settings dialog's font size, content width and outline button, kept across a restart.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, removeTree } from './lib/harness.js';

const { By } = webdriver;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const DOCUMENT = '# Settings\n\nSome text.\n\n```js\nconst animal = "zebra";\n```\n';

// The first keyword of the code block, its colour, and the code theme stylesheet in use.
const codeLook = (app) => app.exec(() => {
  const link = document.getElementById('hljs-theme');
  const keyword = document.querySelector('#content pre code .hljs-keyword');
  return {
    theme: document.documentElement.dataset.theme,
    stored: localStorage.getItem('zv-t'),
    sheet: link.href.replace(location.origin, 'ORIGIN'),
    sheetLoaded: Boolean(link.sheet && link.sheet.cssRules.length > 0),
    keyword: getComputedStyle(keyword).color,
    icon: document.querySelector('#thb circle') ? 'sun' : 'moon',
  };
});

// What the appearance settings do to the page, as laid out.
const appearance = (app) => app.exec(() => {
  const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
  return {
    fontSize: getComputedStyle(document.querySelector('#content article.prose')).fontSize,
    contentWidth: getComputedStyle(document.getElementById('content')).maxWidth,
    outlineButton: shown('st-btn'),
    separator: getComputedStyle(document.getElementById('st-btn').nextElementSibling).display !== 'none',
  };
});

async function openSettingsPanel(app, panel) {
  await app.driver.findElement(By.id('user-btn')).click();
  await waitFor(app, () => document.getElementById('user-dropdown').classList.contains('on'));
  await app.driver.findElement(By.css('.user-dd-item[data-action="settings"]')).click();
  await waitFor(app, () => document.getElementById('settings-modal').classList.contains('on'));
  await app.driver.findElement(By.css(`.settings-tab[data-panel="${panel}"]`)).click();
  await waitFor(app, (name) => document.querySelector(`.settings-panel[data-panel="${name}"]`).offsetHeight > 0, { args: [panel] });
}

describe('settings in the real window', () => {
  let workDir;
  let file;
  let app;

  const start = async () => {
    app = await startApp({ workDir, args: [file] });
    await waitFor(app, () => document.querySelector('#content pre code .hljs-keyword'));
  };

  before(async () => {
    // Our own folder, so that a restart keeps the same HOME and with it the page's storage.
    workDir = mkdtempSync(join(tmpdir(), 'quirn-settings-'));
    file = join(workDir, 'settings.md');
    writeFileSync(file, DOCUMENT);
    await start();
  });

  after(async () => {
    await app?.quit();
    removeTree(workDir);
  });

  test('the theme button switches to light and back; code tokens follow, styled from the program itself', async () => {
    await waitFor(app, () => document.getElementById('hljs-theme').sheet?.cssRules.length > 0);
    // github-dark's keyword colour.
    assert.deepEqual(await codeLook(app), {
      theme: 'dark', stored: null, sheet: 'ORIGIN/lib/hljs/github-dark.min.css', sheetLoaded: true, keyword: 'rgb(255, 123, 114)', icon: 'moon',
    });
    await app.driver.findElement(By.id('thb')).click();
    await waitFor(app, () => document.getElementById('hljs-theme').sheet?.cssRules.length > 0);
    // The page's own light palette for keywords.
    assert.deepEqual(await codeLook(app), {
      theme: 'light', stored: 'light', sheet: 'ORIGIN/lib/hljs/github.min.css', sheetLoaded: true, keyword: 'rgb(166, 38, 164)', icon: 'sun',
    });
    // After the theme's colour transitions, for the screenshot kept for review.
    await sleep(600);
    await app.screenshot('settings-light-theme');
    await app.driver.findElement(By.id('thb')).click();
    await waitFor(app, () => document.getElementById('hljs-theme').sheet?.cssRules.length > 0);
    assert.deepEqual(await codeLook(app), {
      theme: 'dark', stored: 'dark', sheet: 'ORIGIN/lib/hljs/github-dark.min.css', sheetLoaded: true, keyword: 'rgb(255, 123, 114)', icon: 'moon',
    });
  });

  test('font size, content width and the outline button are set in the dialog and kept after a restart', async () => {
    assert.deepEqual(await appearance(app), { fontSize: '16px', contentWidth: '740px', outlineButton: true, separator: true });

    await openSettingsPanel(app, 'appearance');
    await app.driver.findElement(By.css('#set-font-size option[value="24"]')).click();
    await app.driver.findElement(By.css('#set-content-width option[value="900"]')).click();
    await app.screenshot('settings-appearance-panel');
    await app.driver.findElement(By.css('.settings-tab[data-panel="general"]')).click();
    // The checkbox itself is invisible; its switch takes the click.
    await app.driver.findElement(By.css('label.toggle:has(#set-show-toc) .toggle-slider')).click();
    await waitFor(app, () => localStorage.getItem('zv-show-toc') === 'false');
    await app.driver.findElement(By.id('settings-close')).click();

    const changed = { fontSize: '24px', contentWidth: '900px', outlineButton: false, separator: false };
    assert.deepEqual(await appearance(app), changed);
    assert.deepEqual(await app.exec(() => ['zv-fs', 'zv-content-w'].map((key) => localStorage.getItem(key))), ['24', '900']);

    await app.quit();
    await start();
    assert.deepEqual(await appearance(app), changed);
    await openSettingsPanel(app, 'appearance');
    assert.deepEqual(await app.exec(() => ['set-font-size', 'set-content-width', 'set-show-toc']
      .map((id) => { const c = document.getElementById(id); return c.type === 'checkbox' ? c.checked : c.value; })), ['24', '900', false]);
    // The width's word is a marked element again inside its option, so the locale reaches it.
    assert.deepEqual(await app.exec(() => [...document.querySelectorAll('#set-content-width option')]
      .map((option) => [option.text, option.querySelector('[data-i18n]')?.getAttribute('data-i18n')])), [
      ['窄 (640px)', 'settings.narrow'], ['标准 (740px)', 'settings.standard'], ['宽 (900px)', 'settings.wide'], ['全宽', 'settings.fullWidth'],
    ]);
  });
});
