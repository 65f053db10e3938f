// The built page in a real Chromium without the host: the bridge falls back to what a
// browser can do, the shell's guards hold, and the page asks no third party for fonts.
// Needs playwright-core and Debian's chromium (/usr/bin/chromium).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, extname, dirname, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run'];
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
  '.woff2': 'font/woff2', '.woff': 'font/woff', '.ttf': 'font/ttf',
};

// The built folder is the site; /src/ serves the page's own modules unbuilt, so that the
// test can reach the bridge's values from inside the same page.
function serve(distDir) {
  const roots = [['/src/', join(repo, 'web')], ['/', distDir]];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const [prefix, root] = roots.find(([p]) => path.startsWith(p));
    const file = normalize(join(root, path.slice(prefix.length) || 'index.html'));
    try {
      if (!file.startsWith(root) || !statSync(file).isFile()) throw new Error('not a file');
      response.writeHead(200, { 'content-type': TYPES[extname(file)] || 'application/octet-stream' });
      response.end(readFileSync(file));
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((ready) => server.listen(0, '127.0.0.1', () => ready(server)));
}

let distDir;
let server;
let origin;
let browser;
let page;
const foreignRequests = [];
const notices = [];
const pageErrors = [];

before(async () => {
  distDir = mkdtempSync(join(tmpdir(), 'quirn-web-'));
  process.env.QUIRN_WEB_OUT = distDir;
  await build({ configFile: join(repo, 'vite.config.js'), logLevel: 'error' });
  server = await serve(distDir);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
  page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  page.on('console', (message) => notices.push(message.text()));
  page.on('pageerror', (error) => pageErrors.push(error.message));
  // Nothing leaves the machine: requests to any other origin are noted and refused.
  await page.route((url) => url.origin !== origin, (route) => {
    foreignRequests.push(route.request());
    return route.abort();
  });
  // Records what the page asks of the browser's own window instead of doing it.
  await page.addInitScript(() => {
    window.__opened = [];
    window.__closed = 0;
    window.open = (...args) => { window.__opened.push(args); return null; };
    window.close = () => { window.__closed += 1; };
  });
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => document.fonts.status === 'loaded');
});

after(async () => {
  await browser?.close();
  server?.close();
  if (distDir) rmSync(distDir, { recursive: true, force: true });
});

test('the page runs in browser mode and says so once', () => {
  assert.deepEqual(pageErrors, []);
  assert.equal(notices.filter((text) => /bridge missing/.test(text)).length, 1, notices.join('\n'));
});

test('the fonts come from the page\'s own origin', async () => {
  const loaded = await page.evaluate(() =>
    [...document.fonts].filter((face) => face.status === 'loaded').map((face) => `${face.family} ${face.weight}`));
  for (const face of ['DM Sans 400', 'Nunito 700', 'JetBrains Mono 400']) {
    assert.ok(loaded.some((f) => f.replace(/"/g, '') === face), `${face} in ${loaded}`);
  }
  const foreign = foreignRequests.map((r) => r.url());
  assert.deepEqual(foreignRequests.filter((r) => r.resourceType() === 'font').map((r) => r.url()), []);
  assert.ok(foreign.every((url) => url.includes('/ajax/libs/highlight.js/')), foreign.join('\n'));
});

test('the bridge\'s browser fallbacks', async () => {
  const answers = await page.evaluate(async () => {
    const bridge = await import('/src/scripts/shell/bridge.js');
    const unlisten = await bridge.currentWindow.onResized(() => { window.__resized = true; });
    return {
      isDesktop: bridge.isDesktop,
      readFile: await bridge.invokeCommand('read_file', { filePath: '/etc/hostname' }),
      readDir: await bridge.invokeCommand('read_dir', { dirPath: '/' }),
      write: await bridge.invokeCommand('write_file', { filePath: '/tmp/x', content: 'x' }),
      maximized: await bridge.currentWindow.isMaximized(),
      operations: [await bridge.currentWindow.minimize(), await bridge.currentWindow.maximize(),
        await bridge.currentWindow.unmaximize()],
      unlisten: typeof unlisten,
      save: await bridge.saveDialog({ defaultPath: '笔记.md' }),
      saveUnnamed: await bridge.saveDialog({}),
    };
  });
  await page.setViewportSize({ width: 1000, height: 700 });
  assert.deepEqual(answers, {
    isDesktop: false,
    readFile: { error: 'File reading not available in browser mode' },
    readDir: { error: 'Directory reading not available in browser mode' },
    write: { error: 'Command not available in browser mode' },
    maximized: false,
    operations: [undefined, undefined, undefined],
    unlisten: 'function',
    save: '笔记.md',
    saveUnnamed: 'untitled',
  });
  assert.equal(await page.evaluate(() => window.__resized === true), false);
  await page.setViewportSize({ width: 1200, height: 800 });
});

// The picker opens only from a user's click, so the test clicks a button of its own.
async function pick(options, files) {
  await page.evaluate((opts) => {
    const button = document.createElement('button');
    button.id = 'test-pick';
    button.textContent = 'pick';
    button.style.cssText = 'position:fixed;left:0;top:60px;z-index:10000';
    button.addEventListener('click', async () => {
      const { openDialog } = await import('/src/scripts/shell/bridge.js');
      window.__picked = openDialog(opts).then((answer) => {
        if (answer === null) return null;
        const list = Array.isArray(answer) ? answer : [answer];
        return { list: Array.isArray(answer), names: list.map((f) => f.name) };
      });
    }, { once: true });
    document.body.append(button);
  }, options);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#test-pick')]);
  const multiple = chooser.isMultiple();
  await chooser.setFiles(files);
  const answer = await page.evaluate(() => window.__picked);
  await page.evaluate(() => document.getElementById('test-pick').remove());
  return { multiple, answer };
}

test('the browser open dialog answers the chosen file objects', async () => {
  const file = (name) => ({ name, mimeType: 'text/markdown', buffer: Buffer.from(`# ${name}\n`) });
  const filters = [{ name: 'Markdown', extensions: ['md'] }, { name: 'All Files', extensions: ['*'] }];
  assert.deepEqual(await pick({ multiple: false, filters }, [file('a.md')]),
    { multiple: false, answer: { list: false, names: ['a.md'] } });
  assert.deepEqual(await pick({ multiple: true, filters }, [file('a.md'), file('b.md')]),
    { multiple: true, answer: { list: true, names: ['a.md', 'b.md'] } });
  assert.deepEqual(await pick({}, [file('a.md'), file('b.md')]),
    { multiple: true, answer: { list: false, names: ['a.md'] } });
});

test('the window buttons do nothing; closing without unsaved work asks the browser to close', async () => {
  await page.click('#win-minimize');
  await page.click('#win-maximize');
  await page.dblclick('#app-name');
  assert.equal(await page.getAttribute('#win-maximize', 'title'), '最大化');
  await page.click('#win-close');
  assert.equal(await page.evaluate(() => window.__closed), 1);
  assert.equal(await page.evaluate(() => document.getElementById('confirm-overlay').classList.contains('on')), false);
});

test('a web link opens once in a new window and the page stays', async () => {
  await page.evaluate(() => {
    const content = document.getElementById('content');
    content.style.display = 'block';
    content.innerHTML = '<article class="prose"><p><a id="web" href="https://example.com/page">web</a> ' +
      '<a id="blank" href="https://example.com/blank" target="_blank">blank</a></p></article>';
  });
  await page.click('#web');
  await page.click('#blank');
  assert.deepEqual(await page.evaluate(() => window.__opened), [
    ['https://example.com/page', '_blank', 'noopener,noreferrer'],
    ['https://example.com/blank', '_blank', 'noopener,noreferrer'],
  ]);
  assert.equal(page.url(), `${origin}/index.html`);
});

test('a right click shows no context menu and the about panel works', async () => {
  const prevented = await page.evaluate(() => {
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.getElementById('source-code').dispatchEvent(event);
    return event.defaultPrevented;
  });
  assert.equal(prevented, true);
  await page.click('#fver');
  assert.equal(await page.isVisible('#about-modal .about-box'), true);
  await page.click('#about-close');
  assert.equal(await page.isVisible('#about-modal'), false);
});
