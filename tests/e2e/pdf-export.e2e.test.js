// The native PDF export in the real program: the export menu hands the article to the
// hidden export window, which the host prints to an A4 PDF and closes. The written files
// are read with poppler (pdfinfo, pdftotext, pdftoppm); the windows and the command
// permissions of both windows are checked through the bridge.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, waitUntil } from './lib/harness.js';

const { By } = webdriver;
const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const LOGO = readFileSync(join(repo, 'manifest/icons/64x64.png'));

const DOCUMENT = [
  '# Annual summary', '', 'Opening words and 中文段落，用于导出。', '',
  '## Figures table', '', '| region | total |', '|---|---|', '| north | 4711 |', '',
  '```js', 'const exportedAnswer = 42;', '```', '', '$$E = mc^2$$', '',
  '![logo](logo.png)', '', '### Closing note', '', 'The end.', '',
].join('\n');

// Theme colours of the page's stylesheet (--bg), as RGB.
const BACKGROUND = { dark: [0x09, 0x09, 0x0b], light: [0xf7, 0xf4, 0xed] };

// One page of a PDF pictured small, as raw RGB rows (a PPM file).
function pagePixels(pdf, number = 1) {
  const base = `${pdf}.page${number}`;
  const run = spawnSync('pdftoppm', ['-r', '20', '-f', String(number), '-l', String(number), '-singlefile', pdf, base],
    { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const ppm = readFileSync(`${base}.ppm`);
  const header = ppm.toString('latin1', 0, 40).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  const [width, height] = [Number(header[1]), Number(header[2])];
  const start = header[0].length;
  return { width, height, at: (x, y) => [...ppm.subarray(start + (y * width + x) * 3, start + (y * width + x) * 3 + 3)] };
}

const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 6);

// The page's four corners have the theme's background: it fills the sheet, not only
// the part behind the text.
function assertCornersFilled(pdf, number, theme) {
  const page = pagePixels(pdf, number);
  for (const [x, y] of [[1, 1], [page.width - 2, 1], [1, page.height - 2], [page.width - 2, page.height - 2]]) {
    assert.ok(near(page.at(x, y), BACKGROUND[theme]),
      `page ${number}, pixel ${x},${y} is ${page.at(x, y)}, not the ${theme} background`);
  }
}

const pageCount = (pdf) => Number(spawnSync('pdfinfo', [pdf], { encoding: 'utf8' }).stdout.match(/Pages:\s+(\d+)/)[1]);

// WebKit's PDF writer draws the Chinese of Noto Sans CJK (the system's CJK font) as
// Type 3 glyphs whose text map loses a few characters and gives some as their Kangxi
// radical look-alikes: the PDF's text is read after NFKC folding, and must hold most of
// the sentence's characters in their order.
function assertHoldsChinese(text, sentence) {
  const wanted = [...sentence].filter((c) => /\p{Script=Han}/u.test(c));
  const found = [...text.normalize('NFKC')].filter((c) => /\p{Script=Han}/u.test(c));
  let at = 0;
  const inOrder = found.filter((c) => {
    const i = wanted.indexOf(c, at);
    if (i < 0) return false;
    at = i + 1;
    return true;
  });
  assert.ok(inOrder.length >= Math.ceil(wanted.length / 2), `Chinese in the PDF: ${found.join('')}`);
}

describe('native PDF export in the real program', () => {
  let app;
  let root;
  const path = (name) => join(root, name);

  const toasts = () => app.exec(() => window.__shownToasts.slice());
  const toastShows = (text, timeout = 60000) =>
    waitFor(app, (t) => window.__shownToasts.includes(t), { args: [text], timeout });
  const forgetToasts = () => app.exec(() => { window.__shownToasts.length = 0; });
  const windows = async () => (await app.invoke('plugin:window|get_all_windows')).value;
  const tabNames = () => app.exec(() => [...document.querySelectorAll('#tabs .tab')].map((t) => t.textContent));

  // Every pdf-export-done the main page hears, kept from the start as JSON text, so that
  // the order of its keys survives the way back from the page.
  const outcomes = async () => (await app.exec(() => window.__outcomes.slice())).map((text) => JSON.parse(text));

  async function chooseExport(format) {
    await (await app.driver.findElement(By.id('export-btn'))).click();
    await (await app.driver.findElement(By.css(`#export-dropdown [data-format="${format}"]`))).click();
  }

  async function useTheme(theme) {
    if ((await app.exec(() => document.documentElement.dataset.theme)) === theme) return;
    await (await app.driver.findElement(By.id('thb'))).click();
    await waitFor(app, (t) => document.documentElement.dataset.theme === t, { args: [theme] });
  }

  // Opens a file as a later start would, and waits for its first heading.
  async function openDocument(name, heading) {
    app.launchSecond([path(name)]);
    await waitFor(app, (h) => document.querySelector('#content article h1')?.textContent === h, { args: [heading] });
  }

  const outcomeFor = async (token) => JSON.parse(await waitFor(app,
    (t) => window.__outcomes.find((o) => JSON.parse(o).token === t), { args: [token], timeout: 30000 }));

  // Makes a window through the bridge as the page does; answers "created" or the error.
  const createWindow = (label, options) => app.execAsync(function (l, o, done) {
    const w = new window.__QUIRN__.webviewWindow.WebviewWindow(l, o);
    w.once('quirn://created', () => done('created'));
    w.once('quirn://error', (e) => done(`error: ${e.payload}`));
  }, label, options);

  before(async () => {
    app = await startApp({});
    root = join(app.workDir, 'files');
    mkdirSync(path('out'), { recursive: true });
    writeFileSync(path('logo.png'), LOGO);
    writeFileSync(path('Summary.md'), DOCUMENT);
    await app.execAsync(function (done) {
      window.__shownToasts = [];
      new MutationObserver((records) => {
        for (const r of records) for (const n of r.addedNodes) window.__shownToasts.push(n.textContent);
      }).observe(document.getElementById('toast'), { childList: true });
      window.__outcomes = [];
      window.__QUIRN__.event.listen('pdf-export-done', (e) => window.__outcomes.push(JSON.stringify(e.payload))).then(() => done());
    });
    // The image first, so that the document finds it when it renders.
    app.launchSecond([path('logo.png')]);
    await waitFor(app, () => document.getElementById('toast').textContent === '已加载图片: logo.png');
    await openDocument('Summary.md', 'Annual summary');
  });
  after(async () => { await app.quit(); });

  for (const theme of ['dark', 'light']) {
    test(`the export menu writes an A4 PDF with the whole article in the ${theme} theme`, async () => {
      await useTheme(theme);
      await forgetToasts();
      const tabsBefore = await tabNames();
      const target = path(`out/summary-${theme}.pdf`);
      app.answerNextDialog(target);
      await chooseExport('pdf');
      await toastShows('PDF 已导出');
      const shown = await toasts();
      assert.ok(shown.includes('PDF 已开始后台导出'), shown.join(' | '));
      assert.ok(!shown.includes('PDF 正在后台导出'), 'the image-based route did not run');

      const info = spawnSync('pdfinfo', [target], { encoding: 'utf8' }).stdout;
      assert.match(info, /Page size:\s+595(\.\d+)? x 84[12](\.\d+)? pts \(A4\)/);
      assert.match(info, /Title:\s+Summary\.pdf/);
      const text = spawnSync('pdftotext', ['-layout', target, '-'], { encoding: 'utf8' }).stdout;
      assertHoldsChinese(text, '中文段落，用于导出。');
      for (const piece of ['Annual summary', 'Figures table', 'north', '4711',
        'exportedAnswer = 42', 'Closing note', 'The end.']) {
        assert.ok(text.includes(piece), `the PDF's text holds "${piece}"`);
      }
      assert.match(text, /E\s*=\s*mc/, 'the formula is typeset as text');

      assert.equal(pageCount(target), 1);
      assertCornersFilled(target, 1, theme);

      const last = (await outcomes()).at(-1);
      assert.equal(last.ok, true);
      assert.deepEqual(Object.keys(last), ['token', 'ok']);
      assert.match(last.token, /^pdf-\d+-[0-9a-z]+$/);
      await waitUntil(async () => (await windows()).length === 1);
      assert.deepEqual(await windows(), ['main']);
      assert.deepEqual(await tabNames(), tabsBefore);
      assert.equal(await app.exec(() => document.querySelector('#content article h1')?.textContent), 'Annual summary');
    });
  }

  test('a document of several pages has the dark background down to the end of its last page', async () => {
    const paragraphs = Array.from({ length: 60 }, (_, i) => `Paragraph ${i + 1} of a long report. ${'Words '.repeat(30)}`);
    writeFileSync(path('Long.md'), ['# Long report', '', ...paragraphs.flatMap((p) => [p, ''])].join('\n'));
    await openDocument('Long.md', 'Long report');
    await useTheme('dark');
    const target = path('out/long.pdf');
    await forgetToasts();
    app.answerNextDialog(target);
    await chooseExport('pdf');
    await toastShows('PDF 已导出');
    const pages = pageCount(target);
    assert.ok(pages >= 2, `${pages} pages`);
    const text = spawnSync('pdftotext', [target, '-'], { encoding: 'utf8' }).stdout;
    assert.ok(text.includes('Paragraph 60 of a long report.'));
    assertCornersFilled(target, 1, 'dark');
    assertCornersFilled(target, pages, 'dark');
  });

  // The reading area's images load lazily, as they come on screen; the export window and
  // the off-screen stage never scroll to one below their first screen.
  for (const route of ['native', 'image-based']) {
    test(`an image far down a long document is in the PDF the ${route} route writes`, async () => {
      const paragraphs = Array.from({ length: 80 }, (_, i) => `Paragraph ${i + 1} before the picture. ${'Words '.repeat(20)}`);
      writeFileSync(path('Pictured.md'),
        ['# Pictured report', '', ...paragraphs.flatMap((p) => [p, '']), '![logo](logo.png)', '', 'After the picture.', ''].join('\n'));
      await openDocument('Pictured.md', 'Pictured report');
      await forgetToasts();
      const target = path(`out/pictured-${route}.pdf`);
      if (route === 'image-based') {
        // Cancelling the native route's dialog hands over to the image-based route, which asks again.
        app.answerNextDialog(null);
        await chooseExport('pdf');
        await waitUntil(() => !existsSync(app.env.QUIRN_DIALOG_STANDIN), { timeout: 20000, interval: 20 });
        app.answerNextDialog(target);
      } else {
        app.answerNextDialog(target);
        await chooseExport('pdf');
      }
      await toastShows('PDF 已导出');
      const shown = await toasts();
      assert.equal(shown.includes('PDF 正在后台导出'), route === 'image-based', shown.join(' | '));
      assert.ok(pageCount(target) >= 2, `${pageCount(target)} pages`);
      if (route === 'native') {
        const text = spawnSync('pdftotext', [target, '-'], { encoding: 'utf8' }).stdout;
        assert.ok(text.includes('After the picture.'));
        // The logo is a 64 x 64 picture; the pages' backgrounds are pictures of the sheet's size.
        const list = spawnSync('pdfimages', ['-list', target], { encoding: 'utf8' }).stdout;
        assert.match(list, /^\s*\d+\s+\d+\s+image\s+64\s+64\s/m, list);
      }
      await waitUntil(async () => (await windows()).length === 1);
    });
  }

  test('exporting over an existing PDF replaces it with the new document', async () => {
    const target = path('out/over.pdf');
    writeFileSync(target, readFileSync(path('out/summary-light.pdf')));
    writeFileSync(path('Replacement.md'), '# Replacement\n\nThe new words.\n');
    await openDocument('Replacement.md', 'Replacement');
    await forgetToasts();
    app.answerNextDialog(target);
    await chooseExport('pdf');
    await toastShows('PDF 已导出');
    const text = spawnSync('pdftotext', [target, '-'], { encoding: 'utf8' }).stdout;
    assert.ok(text.includes('The new words.'), text);
    assert.ok(!text.includes('Annual summary'));
    await waitUntil(async () => (await windows()).length === 1);
  });

  test('printing called from the main window writes its page and leaves the main window open', async () => {
    const target = path('out/main-window.pdf');
    assert.deepEqual(await app.invoke('print_current_window_to_pdf', { filePath: target, token: 'from-main' }),
      { ok: true, value: null });
    assert.deepEqual(await outcomeFor('from-main'), { token: 'from-main', ok: true });
    assert.match(spawnSync('pdfinfo', [target], { encoding: 'utf8' }).stdout, /\(A4\)/);
    assert.deepEqual(await windows(), ['main']);
    assert.equal(app.visibleWindowCount(), 1);
    assert.ok((await tabNames()).length >= 2, 'the documents are still open');
  });

  test('printing that cannot write its file reports the failure once, with the engine\'s own words', async () => {
    const cases = [
      // The engine fails to write into a folder that does not exist.
      { token: 'missing-folder', filePath: path('no-such-folder/a.pdf'), error: /^PrintToPdf failed: .+/ },
      // A relative path has no file address: the printing never starts.
      { token: 'relative', filePath: 'relative.pdf', error: /relative\.pdf.*not an absolute path/ },
    ];
    for (const c of cases) {
      assert.deepEqual(await app.invoke('print_current_window_to_pdf', { filePath: c.filePath, token: c.token }),
        { ok: true, value: null });
      const outcome = await outcomeFor(c.token);
      assert.equal(outcome.ok, false);
      assert.deepEqual(Object.keys(outcome), ['token', 'ok', 'error']);
      assert.match(outcome.error, c.error);
    }
    // One round trip later nothing more has come for either token.
    await windows();
    const all = await outcomes();
    for (const c of cases) assert.equal(all.filter((o) => o.token === c.token).length, 1);
    assert.deepEqual(await windows(), ['main']);
  });

  test('the export menu reports a file the host could not write, and the export window is gone', async () => {
    await openDocument('Summary.md', 'Annual summary');
    await forgetToasts();
    app.answerNextDialog(path('no-such-folder/Summary.pdf'));
    await chooseExport('pdf');
    await waitFor(app, () => window.__shownToasts.some((t) => t.startsWith('PDF 导出失败: PrintToPdf failed: ')),
      { timeout: 60000 });
    await waitUntil(async () => (await windows()).length === 1);
    assert.deepEqual(await windows(), ['main']);
  });

  test('a new window needs a free label and an address on the program\'s own origin', async () => {
    assert.equal(await createWindow('main', { url: 'index.html', visible: false }),
      'error: a window with the label `main` already exists');
    for (const url of ['https://example.com/', '//example.com/pdf-export.html', 'file:///etc/hostname']) {
      assert.equal(await createWindow('pdf-export', { url, visible: false }),
        `error: window url \`${url}\` is not on the application's own origin`);
    }
    assert.deepEqual(await windows(), ['main']);
    assert.equal(await createWindow('pdf-export', { url: 'index.html?probe=1', visible: false }), 'created');
    assert.equal(await createWindow('pdf-export', { url: 'index.html?probe=2', visible: false }),
      'error: a window with the label `pdf-export` already exists');
    assert.deepEqual(await windows(), ['main', 'pdf-export']);
    assert.deepEqual(await app.invoke('plugin:window|is_visible', { label: 'pdf-export' }), { ok: true, value: false });
    // A window shown would stay; a count taken while the hidden one was being made may miss one.
    await waitUntil(() => app.visibleWindowCount() === 1, { timeout: 3000 }).catch(() => {});
    assert.equal(app.visibleWindowCount(), 1, 'nothing new shows on the screen');
    // Closed and made again at once, as the export does with a window left behind.
    assert.equal(await app.execAsync(function (done) {
      const windows = window.__QUIRN__.webviewWindow;
      windows.getByLabel('pdf-export').then((w) => w.close()).then(() => {
        const again = new windows.WebviewWindow('pdf-export', { url: 'index.html?probe=3', visible: false });
        again.once('quirn://created', () => done('created'));
        again.once('quirn://error', (e) => done(`error: ${e.payload}`));
      });
    }), 'created');
    assert.deepEqual(await app.invoke('plugin:window|close', { label: 'pdf-export' }), { ok: true, value: null });
    await waitUntil(async () => (await windows()).length === 1);
  });

  // Makes a hidden window on the main page's address and runs `work` in its page: the
  // driver switches to it and back.
  async function inNewWindow(label, url, work) {
    assert.equal(await createWindow(label, { url, visible: false }), 'created');
    const main = await app.driver.getWindowHandle();
    const handles = await app.driver.getAllWindowHandles();
    const other = handles.find((h) => h !== main);
    assert.ok(other, `the driver sees the new window (${handles.length} handles)`);
    await app.driver.switchTo().window(other);
    try {
      await waitFor(app, () => document.readyState === 'complete' && window.__QUIRN__);
      return await work();
    } finally {
      await app.driver.switchTo().window(main);
    }
  }

  async function answersIn(label, calls) {
    try {
      return await inNewWindow(label, 'index.html?probe=acl', async () => {
        const answers = [];
        for (const [command, args] of calls) answers.push(await app.invoke(command, args));
        return answers;
      });
    } finally {
      await app.invoke('plugin:window|close', { label });
      await waitUntil(async () => (await windows()).length === 1);
    }
  }

  test('main and pdf-export get the same answers from the permission table; any other label gets none', async () => {
    const calls = [
      // The title every window of the program already has.
      ['plugin:window|set_title', { value: 'Quirn Markdown Reader' }],
      ['plugin:window|set_theme', {}],
      ['plugin:window|destroy', {}],
      ['plugin:shell|execute', {}],
      ['plugin:fs|read_text_file', { path: '/etc/hostname' }],
      ['take_pdf_export_payload', { token: 'never-put' }],
      ['print_current_window_to_pdf', { token: 'x' }],
    ];
    const expected = [
      { ok: true, value: null },
      { ok: false, error: 'Command plugin:window|set_theme not allowed by ACL' },
      { ok: false, error: 'Command plugin:window|destroy not allowed by ACL' },
      { ok: false, error: 'Command plugin:shell|execute not allowed by ACL' },
      { ok: false, error: 'forbidden path: /etc/hostname' },
      { ok: false, error: 'PDF export payload not found' },
      { ok: false, error: 'invalid args `filePath` for command `print_current_window_to_pdf`: command print_current_window_to_pdf missing required key filePath' },
    ];
    const fromMain = [];
    for (const [command, args] of calls) fromMain.push(await app.invoke(command, args));
    assert.deepEqual(fromMain, expected);
    assert.deepEqual(await answersIn('pdf-export', calls), expected);
    // The program's own commands answer every window; facility commands only the two labels.
    const elsewhere = await answersIn('elsewhere', calls);
    assert.deepEqual(elsewhere.slice(0, 5), calls.slice(0, 5).map(([key]) => ({ ok: false, error: `Command ${key} not allowed by ACL` })));
    assert.deepEqual(elsewhere.slice(5), expected.slice(5));
  });

  // Last: WebDriver ends its session when a page it drives loses its process, so from
  // the crash on the main page reports through a file it writes.
  test('an export page whose web process dies is reported failed once, its window closes, main goes on', async () => {
    const report = path('out/crash-report.json');
    await app.execAsync(function (file, done) {
      const bridge = window.__QUIRN__;
      const seen = [];
      bridge.event.listen('pdf-export-done', async (e) => {
        if (e.payload.token !== 'tok-crash') return;
        seen.push(JSON.stringify(e.payload));
        if (seen.length > 1) return;
        // Once the export window is gone, every event about it has come.
        let labels = await bridge.core.invoke('plugin:window|get_all_windows');
        while (labels.length > 1) {
          await new Promise((r) => setTimeout(r, 50));
          labels = await bridge.core.invoke('plugin:window|get_all_windows');
        }
        const heading = document.querySelector('#content article h1')?.textContent;
        await bridge.core.invoke('write_file', { filePath: file, content: JSON.stringify({ seen, labels, heading }) });
      }).then(() => done());
    }, report);
    const before = new Set(app.webProcessPids());
    // Its page is up before its process is ended: WebKit cannot bear a process that
    // dies while it is still starting.
    await inNewWindow('pdf-export', 'index.html?token=tok-crash', () => null);
    const added = app.webProcessPids().filter((pid) => !before.has(pid));
    assert.equal(added.length, 1, `new web processes: ${added}`);
    process.kill(added[0], 'SIGKILL');
    await waitUntil(() => existsSync(report), { timeout: 30000 });
    const { seen, labels, heading } = JSON.parse(readFileSync(report, 'utf8'));
    assert.deepEqual(seen, [JSON.stringify({
      token: 'tok-crash', ok: false, error: 'The export page stopped before the PDF was written (its web process crashed)',
    })]);
    assert.deepEqual(labels, ['main']);
    assert.equal(heading, 'Annual summary');
    assert.equal(app.visibleWindowCount(), 1);
  });
});
