// Export speed where the program runs: each route (Word, HTML, Markdown, native and
// image-based PDF) on generated mixed documents, in the real WebKitGTK web view. The page
// reports the time from choosing the menu item to the route's success toast (for the native
// PDF: to the host's pdf-export-done, sent once the file is written), and the longest time
// the main page could not answer meanwhile (the longest gap between timer and frame ticks).
// The save dialog is answered through the test stand-in. PDFs are counted in pages with
// pdfinfo. Prints figures; asserts nothing.
//
// Run it after building (it needs Xvfb, openbox and WebKitWebDriver, like the end-to-end
// tests; the program comes from QUIRN_PROGRAM or build/quirn-markdown-reader):
//   QUIRN_PROGRAM=$PWD/build-x/quirn-markdown-reader node bench/export.bench.mjs [runs] [cap-seconds] [route-filter]
// runs (default 1) repeats each export and prints the median; cap-seconds (default 300)
// bounds one export; route-filter (a regular expression) picks routes by name.
import { existsSync, statSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { programPath, startApp, waitFor } from '../tests/e2e/lib/harness.js';
import { makeMixedDocument } from './lib/markdown-documents.mjs';

const runs = Math.max(1, Number(process.argv[2] || 1));
const capMs = 1000 * Number(process.argv[3] || 300);
const only = process.argv[4] ? new RegExp(process.argv[4], 'i') : null;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// `firstDialog`: the image-based PDF is reached by cancelling the native route's dialog.
// `hostEvent`: the native PDF ends with the host's event; its toast comes after the export
// window is closed. Its own time-out shows a toast and no event.
const ROUTES = [
  { name: 'PDF (native)', format: 'pdf', ext: 'pdf', hostEvent: 'pdf-export-done', failed: ['PDF 导出失败', 'PDF 导出超时'] },
  { name: 'Word', format: 'docx', ext: 'docx', done: 'Word 文档已导出', failed: 'Word 导出失败' },
  { name: 'HTML', format: 'html', ext: 'html', done: 'HTML 已导出', failed: 'HTML 导出失败' },
  { name: 'Markdown', format: 'md', ext: 'md', done: 'Markdown 已保存', failed: 'Markdown 导出失败' },
  { name: 'PDF (image)', format: 'pdf', ext: 'pdf', done: 'PDF 已导出', failed: 'PDF 导出失败', firstDialog: true },
].filter((r) => !only || only.test(r.name));

const SIZES = [{ name: 'mixed 100 KB', length: 100_000 }, { name: 'mixed 1 MB', length: 1_000_000 }];

// --- Page side. ---

function installProbe() {
  if (window.__exportProbe) return true;
  const probe = window.__exportProbe = { armed: false, lastTick: performance.now(), longest: 0, toasts: [] };
  const tick = () => {
    const now = performance.now();
    if (probe.armed) probe.longest = Math.max(probe.longest, now - probe.lastTick);
    probe.lastTick = now;
  };
  const timerLoop = () => { tick(); setTimeout(timerLoop, 0); };
  const frameLoop = () => { tick(); requestAnimationFrame(frameLoop); };
  timerLoop();
  frameLoop();
  new MutationObserver((records) => {
    for (const r of records) for (const n of r.addedNodes) probe.toasts.push({ text: n.textContent, at: performance.now() });
  }).observe(document.getElementById('toast'), { childList: true });
  return true;
}

// Resolves once the listener is in place, so that no outcome can come before it.
function listenForHostEvent(name, done) {
  const probe = window.__exportProbe;
  if (probe.hostEvents) return done(true);
  probe.hostEvents = [];
  window.__QUIRN__.event.listen(name, (e) => probe.hostEvents.push({ payload: e.payload, at: performance.now() }))
    .then(() => done(true), (error) => done(String(error)));
}

function startExport(format) {
  const probe = window.__exportProbe;
  Object.assign(probe, { armed: true, longest: 0, lastTick: performance.now(), toasts: [], startedAt: performance.now() });
  if (probe.hostEvents) probe.hostEvents.length = 0;
  document.querySelector(`#export-dropdown [data-format="${format}"]`).click();
}

function readProbe(done, failed, hostEvent) {
  const probe = window.__exportProbe;
  const failure = probe.toasts.find((t) => failed.some((f) => t.text.startsWith(f)));
  const event = hostEvent ? probe.hostEvents[0] : null;
  if (event) {
    probe.armed = false;
    const text = event.payload.ok ? hostEvent : `${hostEvent}: ${event.payload.error}`;
    return { done: true, ok: event.payload.ok === true, text, total: event.at - probe.startedAt, longest: probe.longest };
  }
  const end = failure || probe.toasts.find((t) => t.text === done);
  if (!end) return { done: false };
  probe.armed = false;
  return { done: true, ok: end.text === done, text: end.text, total: end.at - probe.startedAt, longest: probe.longest };
}

// --- Bench side. ---

async function openDocument(app, path) {
  await app.exec(() => { document.getElementById('wc').textContent = ''; });
  app.launchSecond([path]);
  // The word count comes with the last part of a large document; the wrappers that hold
  // its parts until they are laid out go one a frame after that. Exports start once they
  // are gone, so that each route's figures are its own and not the reading area's.
  await waitFor(app, () => document.getElementById('wc').textContent !== '', { timeout: capMs });
  await waitFor(app, () => !document.querySelector('#content .prose > .pending-part'), { timeout: capMs });
}

async function measure(app, route, target) {
  if (route.firstDialog) app.answerNextDialog(null);
  else app.answerNextDialog(target);
  await app.exec(startExport, route.format);
  const deadline = Date.now() + capMs;
  let answeredSecond = !route.firstDialog;
  while (Date.now() < deadline) {
    if (!answeredSecond && !existsSync(app.env.QUIRN_DIALOG_STANDIN)) {
      app.answerNextDialog(target);
      answeredSecond = true;
    }
    let state;
    try {
      state = await app.exec(readProbe, route.done, [route.failed].flat(), route.hostEvent);
    } catch {
      state = { done: false }; // the driver gave up on a busy page; ask again
    }
    if (state.done) return state;
    await sleep(answeredSecond ? 100 : 20);
  }
  return null;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (v) => (v === undefined ? '-' : v.toFixed(v >= 100 ? 0 : 1));
const size = (n) => (n >= 1e6 ? `${(n / 1e6).toFixed(1)} MB` : `${(n / 1e3).toFixed(0)} KB`);
const pdfPages = (file) => spawnSync('pdfinfo', [file], { encoding: 'utf8' }).stdout.match(/Pages:\s+(\d+)/)?.[1] ?? '?';

const app = await startApp();
try {
  await app.exec(installProbe);
  const listening = await app.execAsync(listenForHostEvent, 'pdf-export-done');
  if (listening !== true) throw new Error(`cannot listen for pdf-export-done: ${listening}`);
  console.log(`Exports in the program's web view: ${programPath}`);
  console.log(`median of ${runs} run(s), cap ${capMs / 1000} s; times in ms from choosing the item to the success toast`);
  console.log('(native PDF: to pdf-export-done); longest: the longest time the main page did not answer;');
  console.log('file: the written size; pages: the PDF\'s page count\n');
  console.log(`${'document'.padEnd(14)} ${'route'.padEnd(12)} ${'total'.padStart(9)} ${'longest'.padStart(9)} ${'file'.padStart(9)} ${'pages'.padStart(6)}`);
  for (const { name, length } of SIZES) {
    const source = join(app.workDir, `${name.replace(/\W+/g, '-')}.md`);
    writeFileSync(source, makeMixedDocument(length));
    await openDocument(app, source);
    for (const route of ROUTES) {
      const results = [];
      let target = '';
      for (let i = 0; i < runs; i += 1) {
        target = join(app.workDir, `out-${length}-${route.name.replace(/\W+/g, '-')}-${i}.${route.ext}`);
        const result = await measure(app, route, target);
        if (!result) { results.push(null); break; }
        if (!result.ok) console.log(`   ${route.name}: ${result.text}`);
        results.push(result);
      }
      const good = results.filter((r) => r && r.ok);
      const cells = results.includes(null) ? ['timeout', '-']
        : good.length === 0 ? ['failed', '-'] : [ms(median(good.map((r) => r.total))), ms(median(good.map((r) => r.longest)))];
      const written = existsSync(target) ? size(statSync(target).size) : '-';
      const pages = route.ext === 'pdf' && existsSync(target) ? pdfPages(target) : '-';
      console.log(`${name.padEnd(14)} ${route.name.padEnd(12)} ${cells[0].padStart(9)} ${cells[1].padStart(9)} ${written.padStart(9)} ${pages.padStart(6)}`);
      if (results.includes(null)) break;
    }
  }
} finally {
  await app.quit();
}
