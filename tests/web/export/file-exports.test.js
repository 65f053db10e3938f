// The Word, HTML and Markdown exports in desktop mode (fake host): what each writes, what it
// proposes, what the user is told, and that the document record never changes.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeHost, installPage, startupAsked } from '../support/page-env.js';
import { fromBase64, recordToasts, serveScripts, showDocument } from './export-env.js';

const host = createFakeHost();
const page = installPage({ host });
// The Word converter's stand-in hands back its HTML source as the "document".
const libraries = {};
const loaded = serveScripts(page.window, libraries);
const converted = [];
const installConverter = (window) => {
  window.htmlDocx = { asBlob: (html) => { converted.push(html); return new Blob([html]); } };
};

const { appState, viewState } = await import('../../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../../web/scripts/startup.js');
const { activateFile } = await import('../../../web/scripts/documents/activation.js');
const { switchToPreview, toggleSourceMode } = await import('../../../web/scripts/editing/view-modes.js');
const { exportActive } = await import('../../../web/scripts/export/export-menu.js');
const { renderInTurns } = await import('../../../web/scripts/export/html-export.js');
const { renderMarkdown } = await import('../../../web/scripts/reading/render-markdown.js');
const { canonicalHtml } = await import('../support/canonical-html.js');
const { mixedDocument } = await import('../support/mixed-documents.js');

const asked = startupAsked(host);
runStartupSequence();
await asked;
const { byId } = page;
const open = (fields) => showDocument({ appState, activateFile, settle: page.settle }, fields);

let writeAnswer;
host.commands.write_file = (args) => writeAnswer(args);
host.commands.write_binary_file = (args) => writeAnswer(args);
const written = () => ({ content: '', name: '', size: 0 });
const toasts = recordToasts(page.window, byId('toast'));

// Runs one export to its end; answers what the page asked and showed.
async function runExport(format, { dialog = null } = {}) {
  host.saveAnswer = async () => dialog;
  exportActive(format);
  for (let i = 0; i < 5; i += 1) await page.settle();
  return {
    dialogs: host.calls.filter((c) => c.kind === 'save-dialog').map((c) => c.options),
    writes: host.calls.filter((c) => c.kind === 'command' && c.name.startsWith('write_')),
    toast: page.toast(),
  };
}

beforeEach(async () => {
  // Leaving an edited source view writes the document back, with its own toast.
  if (viewState.viewMode !== 'preview') switchToPreview();
  await page.settle();
  host.calls.length = 0;
  toasts.length = 0;
  converted.length = 0;
  writeAnswer = written;
  byId('toast').classList.remove('on');
});

const FAILURES = [
  { name: 'host answers an error', answer: () => ({ content: '', name: '', size: 0, error: 'Not a directory (os error 20)' }), text: 'Not a directory (os error 20)' },
  { name: 'call rejected', answer: () => { throw 'command channel closed'; }, text: 'command channel closed' },
];

test('Word: without the converter nothing is asked', async () => {
  await open({ name: 'Report.MD', text: '# Report' });
  const run = await runExport('docx', { dialog: '/out/Report.docx' });
  assert.deepEqual(loaded, ['/lib/html-docx.js']);
  assert.equal(run.toast, 'DOCX 导出组件未加载');
  assert.deepEqual(run.dialogs, []);
});

test('Word: the export article in a light HTML document, converted, then written where chosen', async () => {
  libraries['/lib/html-docx.js'] = installConverter;
  const doc = await open({ name: 'Report.MD', text: '# Report\n\nbody text\n\n```py\nx = 1\n```\n', path: '/in/Report.MD' });
  const run = await runExport('docx', { dialog: '/out/Report.docx' });
  assert.deepEqual(run.dialogs, [{ defaultPath: 'Report.docx', filters: [{ name: 'Word', extensions: ['docx'] }] }]);
  assert.equal(run.writes.length, 1);
  assert.equal(run.writes[0].name, 'write_binary_file');
  assert.equal(run.writes[0].args.filePath, '/out/Report.docx');
  const source = fromBase64(run.writes[0].args.dataB64);
  assert.equal(source, converted[0]);
  assert.match(source, /^<!DOCTYPE html><html><head><meta charset="utf-8"><style>body\{[^}]*padding:20px\}.*<\/style><\/head><body><article class="prose"/);
  assert.match(source, /body text/);
  assert.doesNotMatch(source, / id="/);
  assert.doesNotMatch(source, /<button/);
  assert.match(source, /class="code-hdr"/);
  assert.deepEqual(toasts.filter((t) => t.includes('Word')), ['正在生成 Word 文档…', 'Word 文档已导出']);
  assert.deepEqual([doc.path, doc.name, Boolean(doc.dirty)], ['/in/Report.MD', 'Report.MD', false]);
});

test('Word: cancelling writes nothing and says nothing more; failed writes say why, never success', async (t) => {
  await open({ name: 'a.md', text: 'a' });
  const cancelled = await runExport('docx', { dialog: null });
  assert.deepEqual(cancelled.writes, []);
  assert.equal(cancelled.toast, '正在生成 Word 文档…');
  for (const row of FAILURES) {
    await t.test(row.name, async () => {
      toasts.length = 0;
      writeAnswer = row.answer;
      const run = await runExport('docx', { dialog: '/out/a.docx' });
      assert.equal(run.toast, `Word 导出失败: ${row.text}`);
      assert.ok(!toasts.includes('Word 文档已导出'));
    });
  }
});

test('HTML: a standalone page with the escaped name as title, a fresh rendering, no script', async () => {
  const doc = await open({ name: 'Q&A.md', text: '# Q <&> A\n\n<script>alert(1)</script>\n\n```js\nlet a;\n```\n\n$x^2$\n' });
  const run = await runExport('html', { dialog: '/out/Q&A.html' });
  assert.deepEqual(run.dialogs, [{ defaultPath: 'Q&A.html', filters: [{ name: 'HTML', extensions: ['html'] }] }]);
  assert.equal(run.writes[0].name, 'write_file');
  assert.equal(run.writes[0].args.filePath, '/out/Q&A.html');
  const html = run.writes[0].args.content;
  assert.match(html, /^<!DOCTYPE html><html lang="zh-CN"><head><meta charset="UTF-8"><title>Q&amp;A\.md<\/title>/);
  assert.match(html, /<link rel="stylesheet" href="https:\/\/cdn\.jsdelivr\.net\/npm\/katex@0\.16\.9\/dist\/katex\.min\.css">/);
  assert.match(html, /<\/style><\/head><body><article class="prose">/);
  assert.doesNotMatch(html, /<script/i);
  // Unlike the export article, the page keeps heading ids and the code header's button.
  assert.match(html, /<h1 id="[^"]+">/);
  assert.match(html, /<button>Copy<\/button>/);
  assert.match(html, /class="katex"/);
  assert.equal(run.toast, 'HTML 已导出');
  assert.equal(doc.name, 'Q&A.md');
});

test('HTML: a long document rendered a part a turn is the one rendering of the whole', async () => {
  const text = mixedDocument(7, 400);
  assert.ok(text.length > 50000);
  assert.equal(canonicalHtml(await renderInTurns(text)), canonicalHtml(renderMarkdown(text)));
});

test('HTML: cancelled says nothing; failed writes say why', async (t) => {
  await open({ name: 'a.md', text: 'a' });
  const cancelled = await runExport('html', { dialog: null });
  assert.deepEqual([cancelled.writes, cancelled.toast], [[], null]);
  for (const row of FAILURES) {
    await t.test(row.name, async () => {
      writeAnswer = row.answer;
      const run = await runExport('html', { dialog: '/out/a.html' });
      assert.equal(run.toast, `HTML 导出失败: ${row.text}`);
      assert.ok(!toasts.includes('HTML 已导出'));
    });
  }
});

test('Markdown: the source view\'s unsaved text under the whole name; the document stays unsaved where it was', async () => {
  const doc = await open({ name: 'notes.md', text: '# Saved text', path: '/in/notes.md' });
  toggleSourceMode();
  page.type('source-code', '# Edited, not saved');
  const run = await runExport('md', { dialog: '/out/copy.md' });
  assert.deepEqual(run.dialogs, [{ defaultPath: 'notes.md', filters: [{ name: 'Markdown', extensions: ['md'] }] }]);
  assert.deepEqual(run.writes.map((w) => w.args), [{ filePath: '/out/copy.md', content: '# Edited, not saved' }]);
  assert.equal(run.toast, 'Markdown 已保存');
  assert.deepEqual([doc.text, doc.path, doc.name, doc.dirty], ['# Saved text', '/in/notes.md', 'notes.md', true]);
  assert.equal(viewState.viewMode, 'source');
});

test('Markdown: cancelled says nothing; failed writes say why', async (t) => {
  await open({ name: 'a.md', text: 'a' });
  const cancelled = await runExport('md', { dialog: null });
  assert.deepEqual([cancelled.writes, cancelled.toast], [[], null]);
  for (const row of FAILURES) {
    await t.test(row.name, async () => {
      writeAnswer = row.answer;
      const run = await runExport('md', { dialog: '/out/a.md' });
      assert.equal(run.toast, `Markdown 导出失败: ${row.text}`);
      assert.ok(!toasts.includes('Markdown 已保存'));
    });
  }
});
