// Exports in the real window: the menu is clicked as a user would, the native save dialog is
// answered through the test stand-in, and the written files are opened with the tools a
// reader would use (unzip for Word, pdfinfo for PDF).
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, waitUntil } from './lib/harness.js';

const { By, Key } = webdriver;

const DOCUMENT = [
  '# Quarterly report', '', 'Plain words and 中文段落 in one paragraph.', '',
  '## Figures', '', '| a | b |', '|---|---|', '| 1 | 2 |', '',
  '```js', 'const answer = 42;', '```', '', '$$x^2 + y^2 = z^2$$', '',
  // Task-list boxes carry the engine's own colours, which the image capture once failed on.
  '- [x] done', '- [ ] open', '',
].join('\n');

describe('exports in the real window', () => {
  let app;
  let root;
  const path = (name) => join(root, name);

  // Every toast text the page shows, in order, kept in the page from the start.
  const toasts = () => app.exec(() => window.__shownToasts.slice());
  const toastShows = (text) => waitFor(app, (t) => window.__shownToasts.includes(t), { args: [text], timeout: 60000 });
  const forgetToasts = () => app.exec(() => { window.__shownToasts.length = 0; });

  async function chooseExport(format) {
    await (await app.driver.findElement(By.id('export-btn'))).click();
    await (await app.driver.findElement(By.css(`#export-dropdown [data-format="${format}"]`))).click();
  }

  const activeTab = () => app.exec(() => {
    const tab = document.querySelector('#tabs .tab.on');
    return { name: tab.children[tab.children.length - 2].textContent, dirty: Boolean(tab.querySelector('.tab-dirty-dot')) };
  });

  before(async () => {
    app = await startApp({});
    root = join(app.workDir, 'files');
    mkdirSync(root, { recursive: true });
    writeFileSync(path('Report.md'), DOCUMENT);
    writeFileSync(path('Q&A.md'), '# Questions & "answers"\n\n<script>window.ran = 1</script>\n\ntext\n');
    writeFileSync(path('not-a-folder'), 'a regular file');
    await app.exec(() => {
      window.__shownToasts = [];
      new MutationObserver((records) => {
        for (const r of records) for (const n of r.addedNodes) window.__shownToasts.push(n.textContent);
      }).observe(document.getElementById('toast'), { childList: true });
    });
    app.launchSecond([path('Report.md')]);
    await waitFor(app, () => document.querySelector('#content article h1')?.textContent === 'Quarterly report');
  });
  after(async () => { await app.quit(); });

  test('Word: the .docx holds the document as an HTML chunk, without the page\'s ids and buttons', async () => {
    const target = path('out/Report.docx');
    mkdirSync(path('out'), { recursive: true });
    app.answerNextDialog(target);
    await chooseExport('docx');
    await toastShows('Word 文档已导出');
    assert.equal(await app.exec(() => document.getElementById('export-dropdown').classList.contains('on')), false);

    const entries = spawnSync('unzip', ['-Z1', target], { encoding: 'utf8' }).stdout.split('\n');
    assert.ok(entries.includes('word/document.xml'));
    assert.ok(entries.includes('word/afchunk.mht'));
    assert.match(spawnSync('unzip', ['-p', target, 'word/document.xml'], { encoding: 'utf8' }).stdout, /altChunk/);
    const chunk = spawnSync('unzip', ['-p', target, 'word/afchunk.mht'], { encoding: 'utf8' }).stdout;
    for (const text of ['Quarterly report', 'Plain words and 中文段落 in one paragraph.', 'Figures', 'answer']) {
      assert.ok(chunk.includes(text), `the chunk holds "${text}"`);
    }
    assert.doesNotMatch(chunk, /<button/);
    assert.doesNotMatch(chunk, / id=3D"/);
    assert.deepEqual(await activeTab(), { name: 'Report.md', dirty: false });
  });

  test('HTML: the title is escaped, the page carries no script', async () => {
    app.launchSecond([path('Q&A.md')]);
    await waitFor(app, () => document.querySelector('#tabs .tab.on')?.textContent.includes('Q&A.md')
      && document.querySelector('#content article h1')?.textContent === 'Questions & "answers"');
    const target = path('out/Q&A.html');
    app.answerNextDialog(target);
    await chooseExport('html');
    await toastShows('HTML 已导出');
    const html = readFileSync(target, 'utf8');
    assert.match(html, /<title>Q&amp;A\.md<\/title>/);
    assert.match(html, /Questions &amp; (&quot;|")answers(&quot;|")/);
    assert.doesNotMatch(html, /<script/i);
    assert.match(html, /^<!DOCTYPE html><html lang="zh-CN">/);
  });

  test('Markdown: the source view\'s unsaved text is what lands in the file; the document stays unsaved', async () => {
    app.launchSecond([path('Report.md')]);
    await waitFor(app, () => document.querySelector('#tabs .tab.on')?.textContent.includes('Report.md'));
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys('u').keyUp(Key.CONTROL).perform();
    // The caret stands at the end of the text once the editor opens.
    await (await app.driver.findElement(By.id('source-code'))).sendKeys(Key.ENTER, 'typed, not saved');
    await waitUntil(async () => (await activeTab()).dirty);
    const target = path('out/copy.md');
    app.answerNextDialog(target);
    await chooseExport('md');
    await toastShows('Markdown 已保存');
    assert.equal(readFileSync(target, 'utf8'), `${DOCUMENT}\ntyped, not saved`);
    assert.equal(readFileSync(path('Report.md'), 'utf8'), DOCUMENT, 'the document\'s own file is untouched');
    assert.deepEqual(await activeTab(), { name: 'Report.md', dirty: true });
  });

  test('a write that must fail shows the failure toast and no success toast', async () => {
    await forgetToasts();
    app.answerNextDialog(path('not-a-folder/copy.md'));
    await chooseExport('md');
    await toastShows('Markdown 导出失败: Not a directory (os error 20)');
    assert.ok(!(await toasts()).includes('Markdown 已保存'));
    assert.ok(!existsSync(path('not-a-folder/copy.md')));
    assert.deepEqual(await activeTab(), { name: 'Report.md', dirty: true });
    // Back to the reading view: the next export pictures the rendered article.
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys('u').keyUp(Key.CONTROL).perform();
  });

  test('PDF, image-based route: cancelling the first dialog pictures the article and writes an A4 PDF', async () => {
    await forgetToasts();
    const target = path('out/Report.pdf');
    app.answerNextDialog(null);
    await chooseExport('pdf');
    // The first answer is taken (the stand-in file goes) before the route asks again.
    await waitUntil(() => !existsSync(app.env.QUIRN_DIALOG_STANDIN), { timeout: 20000, interval: 20 });
    app.answerNextDialog(target);
    await toastShows('PDF 已导出');
    assert.ok((await toasts()).includes('PDF 正在后台导出'));
    const info = spawnSync('pdfinfo', [target], { encoding: 'utf8' }).stdout;
    assert.match(info, /Page size:\s+595\.2\d x 841\.8\d pts \(A4\)/);
    assert.match(info, /Pages:\s+[1-9]/);
    assert.equal(await app.exec(() => document.querySelector('.pdf-export-stage')), null);
  });

  // From the source view the export renders the text itself: a block whose language is
  // guessed is coloured in the background, and one whose colouring would take minutes (this
  // line, as Markdown) is given up after its budget and written plain.
  test('HTML from the source view: guessed blocks coloured, a block too slow to colour left plain', async () => {
    const slow = '*^\t*^{[a]($]]>'.repeat(4000);
    writeFileSync(path('Slow.md'), `# Slow\n\n\`\`\`\ndef area(r):\n    return 3.14 * r * r\n\`\`\`\n\n\`\`\`markdown\n${slow}\n\`\`\`\n`);
    app.launchSecond([path('Slow.md')]);
    await waitFor(app, () => document.querySelector('#tabs .tab.on')?.textContent.includes('Slow.md')
      && document.querySelector('#content article h1')?.textContent === 'Slow');
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys('u').keyUp(Key.CONTROL).perform();
    await waitFor(app, () => document.getElementById('source-code')?.offsetParent !== null);
    const target = path('out/Slow.html');
    app.answerNextDialog(target);
    await chooseExport('html');
    await toastShows('HTML 已导出');
    const html = readFileSync(target, 'utf8');
    assert.match(html, /<span class="hljs-keyword">return<\/span>/);
    assert.match(html, /<code class="hljs language-markdown">[^<]{60000,}<\/code>/);
  });
});
