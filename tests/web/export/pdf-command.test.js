// The PDF command in desktop mode with a faked bridge: the native hand-off to the export
// window and its outcomes, and the image-based route behind it.
import { test, beforeEach, mock } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeHost, installPage, startupAsked } from '../support/page-env.js';
import { fakeHtml2pdf, fromBase64, recordToasts, serveScripts, showDocument } from './export-env.js';

const host = createFakeHost();
// The shell's window member: windows by label, creation answered as `creation` says.
const windows = { open: new Set(), created: [], closed: [], creation: { created: true }, made: [] };
// The creation listeners each window made still in place.
const listenersLeft = () => windows.made.flatMap((made) => Object.keys(made.handlers));
host.bridge.webviewWindow = {
  WebviewWindow: class {
    constructor(label, options) {
      windows.created.push({ label, options, outcomeHeard: 'pdf-export-done' in host.listeners });
      windows.made.push(this);
      this.handlers = {};
      const { creation } = windows;
      const report = () => {
        if (creation.created) {
          windows.open.add(label);
          this.handlers['quirn://created']?.({ payload: null });
        } else if ('error' in creation) {
          this.handlers['quirn://error']?.({ payload: creation.error });
        }
      };
      // `creation.after`: a promise the report waits for, else the next turn.
      if (creation.after) creation.after.then(report);
      else setTimeout(report, 0);
    }

    // As the shell's own: a listener goes once its handler has run only if its listening
    // had settled by then; the function answered takes it away.
    once(name, handler) {
      this.handlers[name] = handler;
      return Promise.resolve(() => { delete this.handlers[name]; });
    }
  },
  getByLabel: async (label) => {
    host.calls.push({ kind: 'get-window', label });
    if (!windows.open.has(label)) return null;
    return { close: async () => { windows.closed.push(label); windows.open.delete(label); } };
  },
};
const page = installPage({ host });
const pdf = fakeHtml2pdf();
serveScripts(page.window, { '/lib/html2pdf.bundle.min.js': (window) => { window.html2pdf = pdf.html2pdf; } });

const { appState, viewState } = await import('../../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../../web/scripts/startup.js');
const { activateFile } = await import('../../../web/scripts/documents/activation.js');
const { exportPdf } = await import('../../../web/scripts/export/pdf-command.js');
const { PDF_EXPORT_TIMEOUT_MS } = await import('../../../web/scripts/export/pdf-native.js');
const { IMAGE_WAIT_MS } = await import('../../../web/scripts/export/image-wait.js');

const asked = startupAsked(host);
runStartupSequence();
await asked;
const { byId } = page;
const open = (fields) => showDocument({ appState, activateFile, settle: page.settle }, fields);

let payloads;
host.commands.put_pdf_export_payload = ({ token, payload }) => { payloads.set(token, payload); return null; };
host.commands.take_pdf_export_payload = ({ token }) => {
  if (!payloads.has(token)) throw 'PDF export payload not found';
  const payload = payloads.get(token);
  payloads.delete(token);
  return payload;
};
let writeAnswer;
host.commands.write_binary_file = (args) => writeAnswer(args);

const toasts = recordToasts(page.window, byId('toast'));

// setImmediate, not setTimeout: one test stands the page's timers still.
const flush = async () => { for (let i = 0; i < 20; i += 1) await new Promise((r) => setImmediate(r)); };
const dialogs = () => host.calls.filter((c) => c.kind === 'save-dialog').map((c) => c.options);
const commands = (name) => host.commandCalls(name);
const outcome = (payload) => host.listeners['pdf-export-done']?.({ event: 'pdf-export-done', payload });
// Each save dialog takes the next answer.
const answerDialogs = (...answers) => { host.saveAnswer = async () => answers.shift() ?? null; };

// Lets the command run until nothing more moves, animation frames included.
async function settleCommand() {
  for (let i = 0; i < 8; i += 1) {
    await flush();
    page.runFrames();
  }
}

async function runPdf() {
  exportPdf();
  await settleCommand();
}

beforeEach(async () => {
  host.calls.length = 0;
  toasts.length = 0;
  pdf.jobs.length = 0;
  payloads = new Map();
  windows.created.length = 0;
  windows.closed.length = 0;
  windows.made.length = 0;
  windows.open.clear();
  windows.creation = { created: true };
  writeAnswer = () => ({ content: '', name: '', size: 0 });
  viewState.pdfExportRunning = false;
  delete host.listeners['pdf-export-done'];
  await open({ name: 'Report.MD', text: '# Report\n\ntext\n\n```js\nlet a;\n```\n' });
});

test('native: the payload, then the export window, listening first; the outcome ends it', async () => {
  windows.open.add('pdf-export'); // left behind by an earlier export
  answerDialogs('/out/Report.pdf');
  await runPdf();

  assert.deepEqual(dialogs(), [{ defaultPath: 'Report.pdf', filters: [{ name: 'PDF', extensions: ['pdf'] }] }]);
  const [{ token, payload }] = commands('put_pdf_export_payload');
  assert.match(token, /^pdf-\d+-[0-9a-z]+$/);
  const stored = JSON.parse(payload);
  assert.deepEqual(Object.keys(stored), ['title', 'theme', 'articleHtml', 'links', 'styles', 'savePath']);
  assert.equal(stored.title, 'Report.pdf');
  assert.equal(stored.savePath, '/out/Report.pdf');
  assert.equal(stored.theme, page.document.documentElement.getAttribute('data-theme') || appState.theme);
  assert.match(stored.articleHtml, /^<article class="prose[^"]*"><h1>Report<\/h1>/);
  assert.doesNotMatch(stored.articleHtml, /<button| id="/);
  assert.ok(stored.links.every((href) => /^[a-z]+:\/\//.test(href)));

  assert.deepEqual(windows.closed, ['pdf-export']);
  assert.deepEqual(windows.created, [{
    label: 'pdf-export',
    outcomeHeard: true,
    options: {
      url: `pdf-export.html?token=${encodeURIComponent(token)}`, visible: false, width: 960, height: 1400,
      decorations: false, focus: false, skipTaskbar: true, title: 'PDF Export',
    },
  }]);
  assert.equal(toasts.at(-1), 'PDF 已开始后台导出');
  assert.equal(viewState.pdfExportRunning, true);
  assert.equal(pdf.jobs.length, 0);
  assert.deepEqual(listenersLeft(), [], 'both creation listeners go once the window is made');

  outcome({ token: 'pdf-1-other', ok: true });
  await flush();
  assert.equal(viewState.pdfExportRunning, true, 'another token changes nothing');

  outcome({ token, ok: true });
  await flush();
  assert.equal(toasts.at(-1), 'PDF 已导出');
  assert.equal(viewState.pdfExportRunning, false);
  assert.equal(host.listeners['pdf-export-done'], undefined);
  assert.deepEqual(windows.closed, ['pdf-export', 'pdf-export']);
});

test('native: a window reporting its creation before the listening has settled leaves no listener either', async () => {
  windows.creation = { created: true, after: Promise.resolve() };
  answerDialogs('/out/Report.pdf');
  await runPdf();
  assert.equal(toasts.at(-1), 'PDF 已开始后台导出');
  assert.equal(windows.made.length, 1);
  assert.deepEqual(listenersLeft(), []);
});

test('native: failure outcomes show the error, or 未知错误 without one; no fallback', async (t) => {
  const rows = [
    { payload: { ok: false, error: 'Printing failed: disk full' }, toast: 'PDF 导出失败: Printing failed: disk full' },
    { payload: { ok: false }, toast: 'PDF 导出失败: 未知错误' },
    { payload: { ok: false, error: '' }, toast: 'PDF 导出失败: 未知错误' },
  ];
  for (const row of rows) {
    await t.test(row.toast, async () => {
      viewState.pdfExportRunning = false;
      answerDialogs('/out/Report.pdf');
      await runPdf();
      const { token } = commands('put_pdf_export_payload').at(-1);
      outcome({ token, ...row.payload });
      await flush();
      assert.equal(toasts.at(-1), row.toast);
      assert.equal(viewState.pdfExportRunning, false);
      assert.equal(pdf.jobs.length, 0);
    });
  }
});

test('native: a second command while one runs only says so', async () => {
  answerDialogs('/out/Report.pdf', '/out/again.pdf');
  await runPdf();
  host.calls.length = 0;
  await runPdf();
  assert.equal(toasts.at(-1), 'PDF 正在后台导出');
  assert.deepEqual(dialogs(), []);
  assert.deepEqual(commands('put_pdf_export_payload'), []);
  assert.equal(pdf.jobs.length, 0);
});

// Starts a native export (timers mocked) whose window never reports; answers its token.
async function startUnansweredExport() {
  answerDialogs('/out/Report.pdf');
  windows.creation = {};
  exportPdf();
  await flush();
  mock.timers.tick(0);
  await flush();
  return commands('put_pdf_export_payload')[0].token;
}

test('native: without an outcome the time-out takes the payload back, closes the window and says so', async () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    const token = await startUnansweredExport();
    assert.equal(viewState.pdfExportRunning, true);
    windows.open.add('pdf-export');
    mock.timers.tick(PDF_EXPORT_TIMEOUT_MS);
    await flush();
    assert.deepEqual(commands('take_pdf_export_payload'), [{ token }]);
    assert.equal(payloads.size, 0);
    assert.deepEqual(windows.closed, ['pdf-export']);
    assert.equal(toasts.at(-1), 'PDF 导出超时');
    assert.equal(viewState.pdfExportRunning, false);
    assert.equal(pdf.jobs.length, 0, 'no fallback');
    outcome({ token, ok: true });
    await flush();
    assert.equal(toasts.at(-1), 'PDF 导出超时', 'a late outcome is ignored');
  } finally {
    mock.timers.reset();
  }
});

test('native: an outcome while the time-out takes the payload back is not a second end', async () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  const take = host.commands.take_pdf_export_payload;
  try {
    const token = await startUnansweredExport();
    const hear = host.listeners['pdf-export-done'];
    let giveBack;
    host.commands.take_pdf_export_payload = () => new Promise((resolve) => { giveBack = resolve; });
    mock.timers.tick(PDF_EXPORT_TIMEOUT_MS);
    await flush();
    assert.equal(typeof giveBack, 'function', 'the time-out is taking the payload back');
    // The page's printing ends just then.
    hear({ event: 'pdf-export-done', payload: { token, ok: true } });
    await flush();
    giveBack(null);
    await flush();
    assert.deepEqual(toasts.filter((t) => t !== 'PDF 已开始后台导出'), ['PDF 导出超时']);
    assert.equal(viewState.pdfExportRunning, false);
    assert.equal(host.listeners['pdf-export-done'], undefined);
  } finally {
    host.commands.take_pdf_export_payload = take;
    mock.timers.reset();
  }
});

test('native: an outcome before the window reports its creation ends the export once, with no start toast', async () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    let create;
    windows.creation = { created: true, after: new Promise((resolve) => { create = resolve; }) };
    answerDialogs('/out/Report.pdf');
    exportPdf();
    await flush();
    const { token } = commands('put_pdf_export_payload')[0];
    outcome({ token, ok: true });
    await flush();
    create();
    await flush();
    mock.timers.tick(PDF_EXPORT_TIMEOUT_MS);
    await flush();
    assert.deepEqual(toasts, ['PDF 已导出']);
    assert.equal(viewState.pdfExportRunning, false);
    assert.deepEqual(commands('take_pdf_export_payload'), [], 'the page took its payload');
  } finally {
    mock.timers.reset();
  }
});

test('native route cannot start: everything is cleaned up and the image-based route runs', async (t) => {
  const rows = [
    { name: 'payload store rejects', before: () => { host.commands.put_pdf_export_payload = () => { throw 'store is closed'; }; }, message: 'store is closed' },
    { name: 'window creation fails', before: () => { windows.creation = { error: 'no display' }; }, message: 'no display' },
    { name: 'window creation fails silently', before: () => { windows.creation = { error: '' }; }, message: 'Failed to create export window' },
  ];
  const put = host.commands.put_pdf_export_payload;
  for (const row of rows) {
    await t.test(row.name, async () => {
      toasts.length = 0;
      host.calls.length = 0;
      pdf.jobs.length = 0;
      host.commands.put_pdf_export_payload = put;
      row.before();
      answerDialogs('/out/Report.pdf', null);
      await runPdf();
      assert.deepEqual(toasts.slice(0, 2), [`原生 PDF 导出失败，正在回退 HTML 截图方案: ${row.message}`, 'PDF 正在后台导出']);
      assert.equal(commands('take_pdf_export_payload').length, 1, 'the payload is taken back');
      assert.equal(payloads.size, 0);
      assert.equal(viewState.pdfExportRunning, false);
      assert.equal(host.listeners['pdf-export-done'], undefined);
      assert.equal(pdf.jobs.length, 1);
      assert.equal(dialogs().length, 2);
      assert.deepEqual(listenersLeft(), []);
    });
  }
  host.commands.put_pdf_export_payload = put;
});

test('cancelling the native dialog falls through to the image-based route, which asks again and writes', async () => {
  answerDialogs(null, '/out/Report.pdf');
  await runPdf();
  assert.deepEqual(commands('put_pdf_export_payload'), [], 'nothing stored');
  assert.deepEqual(toasts, ['PDF 正在后台导出', 'PDF 已导出']);
  assert.equal(dialogs().length, 2);
  assert.deepEqual(dialogs()[1], { defaultPath: 'Report.pdf', filters: [{ name: 'PDF', extensions: ['pdf'] }] });
  const [write] = commands('write_binary_file');
  assert.equal(write.filePath, '/out/Report.pdf');
  assert.equal(fromBase64(write.dataB64), '%PDF-1.4 test');

  const [job] = pdf.jobs;
  assert.equal(job.attached, true);
  assert.match(job.html, /^<div class="pdf-export-shell"><div class="pdf-export-content"><article class="prose/);
  assert.doesNotMatch(job.html, /<button| id="/);
  const { options } = job;
  assert.deepEqual(
    { ...options, html2canvas: { ...options.html2canvas, backgroundColor: typeof options.html2canvas.backgroundColor } },
    {
      margin: [0, 0, 0, 0],
      filename: 'Report.pdf',
      image: { type: 'jpeg', quality: 0.92 },
      pagebreak: { mode: ['css', 'legacy'], avoid: ['pre', 'blockquote', 'table', 'img', '.katex-display', 'h1', 'h2', 'h3', 'h4'] },
      html2canvas: { scale: 1.35, useCORS: true, logging: false, backgroundColor: 'string', width: 0, windowWidth: 0 },
      jsPDF: { unit: 'mm', format: 'a4', orientation: 'portrait', compress: true },
    },
  );
  assert.equal(page.document.querySelector('.pdf-export-stage'), null, 'the stage is gone');
});

test('image-based route: a second cancel ends quietly, a failed write says why; the stage goes either way', async (t) => {
  const rows = [
    { name: 'cancelled', dialogs: [null, null], toasts: ['PDF 正在后台导出'] },
    { name: 'write answered with error', dialogs: [null, '/blocked/x.pdf'],
      write: () => ({ content: '', name: '', size: 0, error: 'Not a directory (os error 20)' }),
      toasts: ['PDF 正在后台导出', 'PDF 导出失败: Not a directory (os error 20)'] },
    { name: 'capture fails', dialogs: [null, '/out/x.pdf'], capture: 'canvas too large',
      toasts: ['PDF 正在后台导出', 'PDF 导出失败: canvas too large'] },
    { name: 'too long for the largest canvas', dialogs: [null, '/out/x.pdf'], tall: true,
      toasts: ['PDF 正在后台导出', 'PDF 导出失败: 文档过长，超出截图画布上限'] },
  ];
  // The laid-out size of a very long document (jsdom lays nothing out).
  const layOutTall = (on) => {
    const proto = page.window.HTMLElement.prototype;
    if (!on) {
      delete proto.scrollHeight;
      delete proto.scrollWidth;
      return;
    }
    Object.defineProperty(proto, 'scrollHeight', { configurable: true, get() { return this.classList.contains('pdf-export-shell') ? 400000 : 0; } });
    Object.defineProperty(proto, 'scrollWidth', { configurable: true, get() { return 812; } });
  };
  for (const row of rows) {
    await t.test(row.name, async () => {
      toasts.length = 0;
      if (row.write) writeAnswer = row.write;
      const original = page.window.html2pdf;
      if (row.capture) page.window.html2pdf = () => { throw new Error(row.capture); };
      layOutTall(row.tall);
      pdf.jobs.length = 0;
      try {
        answerDialogs(...row.dialogs);
        await runPdf();
      } finally {
        page.window.html2pdf = original;
        layOutTall(false);
      }
      assert.deepEqual(toasts, row.toasts);
      if (row.tall) assert.equal(pdf.jobs.length, 0, 'nothing captured');
      assert.equal(page.document.querySelector('.pdf-export-stage'), null);
    });
  }
});

test('image-based route: an image that never loads holds the capture only until the image wait ends', async () => {
  await open({ name: 'Report.md', text: '# Report\n\n![never](never.png)\n' });
  const proto = page.window.HTMLImageElement.prototype;
  Object.defineProperty(proto, 'complete', { configurable: true, get: () => false });
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    answerDialogs(null, '/out/Report.pdf');
    await runPdf();
    assert.equal(pdf.jobs.length, 0, 'the image is waited for');
    for (let i = 0; i < 10 && pdf.jobs.length === 0; i += 1) {
      mock.timers.tick(IMAGE_WAIT_MS);
      await flush();
      page.runFrames();
    }
    await settleCommand();
  } finally {
    mock.timers.reset();
    delete proto.complete;
  }
  assert.equal(pdf.jobs.length, 1);
  assert.equal(toasts.at(-1), 'PDF 已导出');
  assert.equal(commands('write_binary_file')[0].filePath, '/out/Report.pdf');
});

test('no document: the command says so and does nothing else', async () => {
  appState.active = null;
  await runPdf();
  assert.deepEqual(toasts, ['请先打开文件']);
  assert.deepEqual(dialogs(), []);
});
