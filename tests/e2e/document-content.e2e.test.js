// A document's own markup cannot take over the page: its ids repeat the page's,
// its links and forms would load other addresses in place of the page.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, readFileSync, mkdtempSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, removeTree } from './lib/harness.js';

const { By, Key } = webdriver;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

describe('a document whose markup collides with the page', () => {
  let app;
  let dir;
  let file;
  let server;
  let requests = 0;
  before(async () => {
    server = createServer((req, res) => { requests++; res.end('remote'); });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    dir = mkdtempSync(join(tmpdir(), 'quirn-collide-'));
    file = join(dir, 'readme.md');
    writeFileSync(file, [
      '# Readme', '', '## Source code', '', 'Lives here.', '', '## Toast', '', 'Bread.', '',
      '[next chapter](chapter2.md)', '',
      `<form action="http://127.0.0.1:${server.address().port}/"><button id="form-go">go</button></form>`, '',
      '<span id="confirm-ok">not the dialog button</span>', '',
    ].join('\n'));
    app = await startApp({ args: [file] });
    await waitFor(app, () => document.querySelector('#content h2#source-code'), { timeout: 15000 });
  });
  after(async () => {
    await app.quit();
    server.close();
    removeTree(dir);
  });

  const ctrl = (key) => app.driver.actions().keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL).perform();

  test('the source view edits the document although a heading has the editor\'s id', async () => {
    await ctrl('u');
    const editor = await waitFor(app, () => {
      const areas = [...document.querySelectorAll('[id="source-code"]')].filter((e) => e.tagName === 'TEXTAREA');
      return areas.length === 1 && areas[0].value.length > 0 && areas[0].value;
    });
    assert.equal(editor, readFileSync(file, 'utf8'));
    const area = await app.driver.findElement(By.css('textarea#source-code'));
    await area.sendKeys(Key.END, ' Edited.');
    await ctrl('s');
    await sleep(500);
    assert.match(readFileSync(file, 'utf8'), /Edited\.$/);
    // The toast shows in the toast, not in the heading named like it.
    const toast = await waitFor(app, () => {
      const real = [...document.querySelectorAll('[id="toast"]')].find((e) => !e.closest('#content'));
      return real && real.classList.contains('on') && real.textContent;
    });
    assert.equal(toast, '文件已保存');
    await ctrl('u');
    await waitFor(app, () => document.querySelector('#content h2#toast')?.textContent === 'Toast');
  });

  test('a relative link and a form button leave the page and its tabs in place', async () => {
    const before = await app.exec(() => ({ href: location.href, tabs: document.querySelectorAll('#tabs .tab').length }));
    await (await app.driver.findElement(By.css('#content a[href="chapter2.md"]'))).click();
    await (await app.driver.findElement(By.css('#content #form-go'))).click();
    await sleep(1000);
    const after = await app.exec(() => ({ href: location.href, tabs: document.querySelectorAll('#tabs .tab').length }));
    assert.deepEqual(after, before);
    assert.equal(before.href, 'quirn://localhost/index.html');
    assert.equal(requests, 0);
  });
});
