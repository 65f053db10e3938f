// Rendering where the program runs: the real WebKitGTK web view, whose JavaScript engine
// shows slow paths that Node's hides. Each generated document is opened the way a user
// opens one while the program runs (a later start of the program with the path), and the
// page reports: the time from the hand-over to the whole article being shown (a large
// document comes a part a frame; the word count comes with its last part) and painted, to
// its first part, the last frame's own time, the time until no part waits to be laid out, the
// page's own "render:*" steps from its performance timeline, and the longest time the page
// could not answer until then (the longest gap between timer and frame ticks). Prints
// figures; asserts nothing.
//
// Run it after building (it needs Xvfb, openbox and WebKitWebDriver, like the end-to-end
// tests; the program comes from QUIRN_PROGRAM or build/quirn-markdown-reader):
//   QUIRN_PROGRAM=$PWD/build-x/quirn-markdown-reader node bench/render-page.bench.mjs [runs] [cap-seconds] [name-filter]
// runs (default 1) repeats each document and prints the median; cap-seconds (default 120)
// bounds one document: past it the row says "timeout" and a fresh program takes over;
// name-filter (a regular expression) picks documents by name. QUIRN_BENCH_TIMELINE=1 prints
// each document's page turns too (of its first run; =all, of every run). QUIRN_BENCH_FILES=DIR
// times the Markdown files in DIR instead of the generated documents (the speed fuzzer
// writes its slowest inputs to such a folder), still picked by name-filter.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { programPath, removeTree, startApp } from '../tests/e2e/lib/harness.js';
import { makeFormulaNotes, makeMixedDocument } from './lib/markdown-documents.mjs';
import { HOSTILE_DOCUMENTS } from './lib/hostile-documents.mjs';

const runs = Math.max(1, Number(process.argv[2] || 1));
const capMs = 1000 * Number(process.argv[3] || 120);
const only = process.argv[4] ? new RegExp(process.argv[4], 'i') : null;
const STEPS = ['extract-math', 'parse', 'highlight', 'math', 'images', 'sanitize', 'insert', 'outline'];

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const TIMEOUT = Symbol('timeout');
const within = (promise, ms) => Promise.race([promise, sleep(Math.max(0, ms)).then(() => TIMEOUT)]);

const fileDocuments = (dir) => readdirSync(dir).filter((f) => f.endsWith('.md')).sort()
  .map((f) => ({ name: f, make: () => readFileSync(join(dir, f), 'utf8') }));

const documents = (process.env.QUIRN_BENCH_FILES ? fileDocuments(process.env.QUIRN_BENCH_FILES) : [
  { name: 'mixed 100 KB', make: () => makeMixedDocument(100_000) },
  { name: 'mixed 1 MB', make: () => makeMixedDocument(1_000_000) },
  { name: 'mixed 5 MB', make: () => makeMixedDocument(5_000_000) },
  { name: 'formula notes 150 KB', make: () => makeFormulaNotes(150_000) },
  { name: 'formula notes 1 MB', make: () => makeFormulaNotes(1_000_000) },
  ...HOSTILE_DOCUMENTS,
]).filter((d) => !only || only.test(d.name));

// --- Page side: these functions run inside the web view. ---

// Installed once per program: counts ticks, listens for the hand-over, watches #content
// and gathers the "render:*" measures. The measures are taken from an observer because the
// page clears its timeline by itself once it holds many entries.
function installProbe(done) {
  if (window.__renderProbe) { done(true); return; }
  const probe = window.__renderProbe = { armed: false, lastTick: performance.now(), entries: [] };
  const tick = () => {
    const now = performance.now();
    if (probe.armed && probe.settledAt === undefined) probe.longest = Math.max(probe.longest, now - probe.lastTick);
    probe.lastTick = now;
  };
  const timerLoop = () => { tick(); setTimeout(timerLoop, 0); };
  const frameLoop = () => { tick(); requestAnimationFrame(frameLoop); };
  timerLoop();
  frameLoop();

  const keep = (list) => {
    if (!probe.armed) return;
    for (const e of list.getEntries ? list.getEntries() : list) {
      if (e.name.startsWith('render:')) probe.entries.push({ name: e.name, start: e.startTime, duration: e.duration });
    }
  };
  try {
    probe.observer = new PerformanceObserver(keep);
    probe.observer.observe({ entryTypes: ['measure'] });
  } catch { probe.observer = null; }

  const STATUS = ['加载中...', '正在渲染大文件...'];
  const content = document.getElementById('content');
  new MutationObserver(() => {
    if (!probe.armed || probe.firstAt !== undefined) return;
    const article = content.querySelector(':scope > article.prose');
    if (!article) return;
    const text = article.textContent.trim();
    if (STATUS.includes(text)) {
      if (text === STATUS[1]) probe.placeholderAt = performance.now();
      return;
    }
    probe.firstAt = performance.now();
    if (text.startsWith('渲染错误')) {
      probe.error = text.slice(0, 120);
      shown();
    }
  }).observe(content, { childList: true });
  // A large document is written a part at a time; the word count comes with the last part.
  const count = document.getElementById('wc');
  new MutationObserver(() => {
    if (probe.armed && probe.firstAt !== undefined && count.textContent !== '') shown();
  }).observe(count, { childList: true, characterData: true, subtree: true });
  // The frame after the one that shows the whole article has started: its layout and
  // paint are done (up to one frame interval is counted too), and any turn the page queued
  // ahead of it.
  function shown() {
    if (probe.shownAt !== undefined) return;
    probe.shownAt = performance.now();
    requestAnimationFrame(() => {
      // Laid out: this frame's layout, done at once. A timer the page itself set in this
      // frame (code coloured afterwards waits for one) runs before the one below.
      void document.body.offsetHeight;
      probe.laidOutAt = performance.now();
      setTimeout(afterFrame, 0);
    });
  }
  function afterFrame() {
    probe.paintedAt = performance.now();
    if (probe.observer) keep(probe.observer.takeRecords());
    settle();
  }
  // A large document's parts are then laid out one a frame: settled once none waits.
  function settle() {
    if (content.querySelector('.pending-part')) requestAnimationFrame(() => setTimeout(settle, 0));
    else probe.settledAt = performance.now();
  }

  window.__QUIRN__.event.listen('open-file-from-args', () => {
    if (probe.armed && probe.eventAt === undefined) probe.eventAt = performance.now();
  }).then(() => done(true), (e) => done(String(e)));
}

function armProbe() {
  const probe = window.__renderProbe;
  performance.clearMeasures();
  Object.assign(probe, {
    armed: true, entries: [], longest: 0, lastTick: performance.now(),
    fontsAtArm: document.fonts ? document.fonts.status : '-',
    eventAt: undefined, placeholderAt: undefined, firstAt: undefined, shownAt: undefined, laidOutAt: undefined, paintedAt: undefined,
    settledAt: undefined, error: undefined,
  });
  return navigator.userAgent;
}

function readProbe() {
  const p = window.__renderProbe;
  if (p.settledAt === undefined) return { done: false };
  p.armed = false;
  // Without an observer, the timeline itself (complete unless the page cleared it).
  const entries = p.observer ? p.entries
    : performance.getEntriesByType('measure').filter((e) => e.name.startsWith('render:'))
      .map((e) => ({ name: e.name, start: e.startTime, duration: e.duration }));
  const steps = {};
  for (const e of entries) {
    if (e.start < p.eventAt || e.start > p.shownAt) continue;
    const step = e.name.slice('render:'.length);
    steps[step] = (steps[step] || 0) + e.duration;
  }
  const timeline = entries.filter((e) => e.start >= p.eventAt && e.start <= p.shownAt)
    .map((e) => ({ name: e.name.slice('render:'.length), start: e.start - p.eventAt, duration: e.duration }));
  return {
    done: true,
    timeline,
    total: p.paintedAt - p.eventAt,
    laidOut: p.laidOutAt - p.eventAt,
    settled: p.settledAt - p.eventAt,
    firstPart: p.firstAt - p.eventAt,
    placeholder: p.placeholderAt === undefined ? undefined : p.placeholderAt - p.eventAt,
    fontsAtArm: p.fontsAtArm,
    firstFrame: p.paintedAt - p.shownAt,
    longest: p.longest,
    steps,
    error: p.error,
  };
}

// --- Bench side. ---

let app = null;

// The first frames after the page loads take the engine a second or more (its first full
// layout and paint); a document handed over then would be charged for them. Waits for ten
// frames in a row that come quickly (at most 15 s).
function waitForSteadyFrames(done) {
  const until = performance.now() + 15000;
  let last = performance.now();
  let quick = 0;
  const frame = () => {
    const now = performance.now();
    quick = now - last < 100 ? quick + 1 : 0;
    last = now;
    if (quick >= 10 || now > until) done(quick >= 10);
    else requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

async function freshApp() {
  if (app) await stopApp();
  app = await startApp();
  const installed = await app.execAsync(installProbe);
  if (installed !== true) throw new Error(`probe not installed: ${installed}`);
  if (!await app.execAsync(waitForSteadyFrames)) console.log('(frames still slow 15 s after the start)');
}

// A page stuck in a render may not answer the driver: end the program itself first.
async function stopApp() {
  const pid = app.programPid();
  if (pid) { try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ } }
  await within(app.quit(), 15000);
  app = null;
}

// A later start of the program hands the path to the running one and exits.
function launchWithPath(path) {
  const second = spawn(programPath, [path], { env: app.env, cwd: app.workDir, stdio: 'ignore' });
  return new Promise((resolve) => {
    second.once('exit', resolve);
    second.once('error', resolve);
  });
}

async function measure(path) {
  // The previous document may still be laying out its parts. A driver that could not read
  // the page's answer (it happens now and then after a heavy document) is asked once more.
  await app.execAsync(waitForSteadyFrames).catch(() => sleep(1000).then(() => app.execAsync(waitForSteadyFrames)));
  await app.exec(armProbe);
  const deadline = Date.now() + capMs;
  await within(launchWithPath(path), capMs);
  while (Date.now() < deadline) {
    let state;
    try {
      state = await within(app.exec(readProbe), deadline - Date.now());
    } catch {
      state = { done: false };  // the driver gave up on a busy page; ask again
    }
    if (state === TIMEOUT) break;
    if (state.done) return state;
    await sleep(150);
  }
  return null;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const COLUMNS = [
  ['document', 26], ['size', 9], ['total', 9], ['laid out', 9], ['settled', 9], ['1st part', 9], ['last frame', 10], ['extract-math', 12], ['parse', 9],
  ['parse-hl', 9], ['highlight', 9], ['math', 8], ['images', 8], ['sanitize', 9], ['insert', 8],
  ['outline', 8], ['longest task', 12],
];
const row = (cells) => cells.map((c, i) => (i === 0 ? String(c).padEnd(COLUMNS[i][1]) : String(c).padStart(COLUMNS[i]?.[1] || 0))).join(' ');
const ms = (v) => (v === undefined || v === null ? '-' : v.toFixed(v >= 100 ? 0 : 1));
const size = (n) => (n >= 1e6 ? `${(n / 1e6).toFixed(1)} MB` : `${(n / 1e3).toFixed(0)} KB`);

function figures(results) {
  const of = (pick) => {
    const values = results.map(pick).filter((v) => v !== undefined);
    return values.length ? median(values) : undefined;
  };
  const step = (name) => of((r) => r.steps[name]);
  const parse = step('parse');
  return [
    ms(of((r) => r.total)), ms(of((r) => r.laidOut)), ms(of((r) => r.settled)), ms(of((r) => r.firstPart)), ms(of((r) => r.firstFrame)), ms(step('extract-math')), ms(parse),
    ms(parse === undefined ? undefined : of((r) => (r.steps.parse || 0) - (r.steps.highlight || 0))),
    ms(step('highlight')), ms(step('math')), ms(step('images')), ms(step('sanitize')), ms(step('insert')),
    ms(step('outline')), ms(of((r) => r.longest)),
  ];
}

// With QUIRN_BENCH_TIMELINE set, the first run's steps one by one, merged into turns: what
// the page did in each turn, and the time between turns that went to the engine (style,
// layout, paint) and to waiting for frames.
function printTimeline(result) {
  const turns = [];
  for (const e of [...result.timeline].sort((a, b) => a.start - b.start)) {
    const last = turns.at(-1);
    if (last && e.start <= last.end + 1) {
      last.end = Math.max(last.end, e.start + e.duration);
      last.steps[e.name] = (last.steps[e.name] || 0) + e.duration;
    } else turns.push({ start: e.start, end: e.start + e.duration, steps: { [e.name]: e.duration } });
  }
  if (result.placeholder !== undefined) console.log(`   placeholder shown at ${ms(result.placeholder)} (fonts ${result.fontsAtArm} at the hand-over)`);
  let previousEnd = 0;
  for (const turn of turns) {
    const steps = Object.entries(turn.steps).map(([name, d]) => `${name} ${ms(d)}`).join(', ');
    console.log(`   at ${ms(turn.start).padStart(6)}  +${ms(turn.start - previousEnd).padStart(5)} between  ${ms(turn.end - turn.start).padStart(5)} turn: ${steps}`);
    previousEnd = turn.end;
  }
  console.log(`   shown ${ms(result.total)}`);
}

// Steps the table has no column for (a step added to the page shows up here without a
// change to the table).
function printOtherSteps(results) {
  const names = [...new Set(results.flatMap((r) => Object.keys(r.steps)))].filter((n) => !STEPS.includes(n));
  if (names.length === 0) return;
  const values = names.map((name) => `${name} ${ms(median(results.map((r) => r.steps[name] || 0)))}`);
  console.log(`${' '.repeat(COLUMNS[0][1])} other steps: ${values.join(', ')}`);
}

const folder = mkdtempSync(join(tmpdir(), 'quirn-render-bench-'));
try {
  await freshApp();
  const userAgent = await app.exec(armProbe);
  console.log(`Rendering in the program's web view: ${programPath}`);
  console.log(`${userAgent}`);
  console.log(`median of ${runs} run(s) per document, cap ${capMs / 1000} s; times in ms, from the hand-over of the path`);
  console.log('to the first frame painted with the whole article (settled: until no part waits to be laid out;\n'
    + 'laid out: to the layout of that frame, without its paint or turns the page queued after it;\n'
    + '1st part: to the first part shown; last frame: that frame alone); parse-hl is parse without highlighting;\n'
    + 'longest task: the longest time the page could not answer, until settled\n');
  console.log(row(COLUMNS.map(([name]) => name)));
  for (const doc of documents) {
    const text = doc.make();
    const results = [];
    let timedOut = false;
    for (let run = 0; run < runs && !timedOut; run += 1) {
      // A new path each time: the same path would only switch to its open tab.
      const path = join(folder, `${doc.name.replace(/[^\w]+/g, '-')}-${run}.md`);
      writeFileSync(path, text);
      const result = await measure(path);
      if (result) results.push(result);
      else {
        timedOut = true;
        await freshApp();
      }
    }
    const error = results.find((r) => r.error)?.error;
    const cells = timedOut ? ['timeout'] : [...figures(results), ...(error ? [` (${error})`] : [])];
    console.log(row([doc.name, size(text.length), ...cells]));
    if (!timedOut) printOtherSteps(results);
    if (results.length > 1) console.log(`${' '.repeat(COLUMNS[0][1])} totals: ${results.map((r) => ms(r.total)).join(', ')}`);
    if (process.env.QUIRN_BENCH_TIMELINE === 'all') results.forEach(printTimeline);
    else if (process.env.QUIRN_BENCH_TIMELINE && results[0]) printTimeline(results[0]);
  }
} finally {
  if (app) await stopApp();
  removeTree(folder);
}
process.exit(0);
