// Memory of the page's web process around a large document: resident size at the welcome
// screen, with a 1 MB mixed document rendered (word count set, background colouring done),
// after closing it, and after opening and closing it a few more times. A closed document
// should give its memory back; RSS that keeps what the document took points at something
// still holding the article. Prints a table; asserts nothing.
//   node bench/memory.bench.mjs [bytes] [more-cycles] [seconds-after-close]   (QUIRN_PROGRAM picks the program)
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, removeTree, programPath } from '../tests/e2e/lib/harness.js';
import { makeMixedDocument } from './lib/markdown-documents.mjs';

const { By } = webdriver;
const bytes = Number(process.argv[2] || 1_000_000);
const moreCycles = Number(process.argv[3] || 3);
const afterCloseSeconds = Number(process.argv[4] || 10);
const SETTLE_MS = 2000;
const SAMPLE_EVERY_MS = 2000;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function status(pid, field) {
  try {
    const m = readFileSync(`/proc/${pid}/status`, 'utf8').match(new RegExp(`${field}:\\s+(\\d+) kB`));
    return m ? Number(m[1]) : 0;
  } catch { return 0; }
}

const comm = (pid) => { try { return readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); } catch { return '?'; } };
const mib = (kib) => (kib / 1024).toFixed(1);

// The program and the web process(es) showing its page, read now.
function sample(app) {
  const program = app.programPid();
  const web = app.webProcessPids();
  return {
    web: web.reduce((sum, pid) => sum + status(pid, 'VmRSS'), 0),
    webPeak: web.reduce((sum, pid) => sum + status(pid, 'VmHWM'), 0),
    program: status(program, 'VmRSS'),
  };
}

const rows = [];
function record(stage, s) {
  rows.push({ stage, ...s });
  console.error(`${stage}: web ${mib(s.web)} MiB`);
}

async function openDocument(app, file) {
  app.launchSecond([file]);
  await waitFor(app, () => document.getElementById('wc').textContent !== '', { timeout: 120000 });
  // Background colouring is done when every block without a language label has its spans.
  await waitFor(app, () => [...document.querySelectorAll('#content pre')]
    .filter((pre) => !pre.querySelector('.code-hdr span'))
    .every((pre) => pre.querySelector('code').childElementCount > 0), { timeout: 180000 });
  // A weak reference tells, later, whether anything in the page still holds the article.
  await app.exec(() => { window.shownArticle = new WeakRef(document.querySelector('#content article')); });
  await sleep(SETTLE_MS);
}

// The page has no gc(); short-lived garbage, a few turns at a time, brings collections on.
// Answers how many rounds it took until the last shown article was collected, or null.
async function roundsUntilArticleCollected(app, maxRounds = 20) {
  for (let round = 1; round <= maxRounds; round += 1) {
    const held = await app.execAsync(function (done) {
      let turns = 0;
      const turn = () => {
        let junk = [];
        for (let k = 0; k < 200000; k += 1) junk.push({ k, text: `x${k}` });
        junk = null;
        if (++turns < 10) setTimeout(turn, 0);
        else done(Boolean(window.shownArticle.deref()));
      };
      turn();
    });
    if (!held) return round;
    await sleep(1000);
  }
  return null;
}

async function closeDocument(app) {
  const tab = await app.driver.findElement(By.css('#tabs .tab.on'));
  await app.driver.actions().move({ origin: tab }).perform();
  await (await tab.findElement(By.css('.tc'))).click();
  await waitFor(app, () => document.getElementById('welcome').style.display === 'flex');
}

// RSS for a while after a close: each sample, and the last as the figure that stays.
async function samplesAfterClose(app, label) {
  const seen = [];
  for (let i = 0; i < Math.max(1, Math.round(afterCloseSeconds * 1000 / SAMPLE_EVERY_MS)); i += 1) {
    await sleep(SAMPLE_EVERY_MS);
    seen.push(sample(app));
  }
  record(label, { ...seen[seen.length - 1], series: seen.map((s) => mib(s.web)).join(' ') });
}

const dir = mkdtempSync(join(tmpdir(), 'quirn-memory-'));
const file = join(dir, 'large.md');
writeFileSync(file, makeMixedDocument(bytes));
const app = await startApp();
try {
  await app.driver.manage().setTimeouts({ script: 60000 });
  await sleep(SETTLE_MS);
  record('welcome screen', sample(app));
  await openDocument(app, file);
  record(`${(bytes / 1e6).toFixed(1)} MB document shown`, sample(app));
  await closeDocument(app);
  await samplesAfterClose(app, 'closed');
  for (let i = 1; i <= moreCycles; i += 1) {
    await openDocument(app, file);
    record(`opened again (${i})`, sample(app));
    await closeDocument(app);
    await samplesAfterClose(app, `closed again (${i})`);
  }
  const rounds = await roundsUntilArticleCollected(app);
  await sleep(SETTLE_MS);
  record(rounds ? `garbage made in the page: article collected after ${rounds} round(s)` : 'garbage made in the page: article STILL HELD', sample(app));
} finally {
  await app.quit();
  removeTree(dir);
}

console.log(`program: ${programPath}`);
console.log(`| stage | web process RSS (MiB) | web process peak (MiB) | program RSS (MiB) | RSS every 2 s after the close (MiB) |`);
console.log('|---|---:|---:|---:|---|');
for (const r of rows) console.log(`| ${r.stage} | ${mib(r.web)} | ${mib(r.webPeak)} | ${mib(r.program)} | ${r.series || ''} |`);
