// Cold start, side by side: the program against a bare WebKitGTK page showing a local
// file (compiled here from bench/bare-webkit-page.mjs). Both print the same line when
// their page has loaded; the runs alternate (and alternate which goes first) so that
// drift in the machine's load falls on both alike. Prints the medians, their ratio and
// the peak memory of the program and its web processes; asserts nothing. Further
// programs (say, an earlier build) join the same interleaved runs, for before/after.
//   node bench/startup.bench.mjs [runs] [other-program ...]   (QUIRN_PROGRAM picks the program)
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { descendantPids, makeEnvironment, programPath, startXvfb } from '../tests/e2e/lib/harness.js';
import { buildBarePage } from './bare-webkit-page.mjs';

const runs = Number(process.argv[2] || 7);
const otherPrograms = process.argv.slice(3);
const SETTLE_MS = 1500;  // lets the page settle before the peaks are read

function peakKiB(pid) {
  try {
    const m = readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmHWM:\s+(\d+) kB/);
    return m ? Number(m[1]) : 0;
  } catch { return 0; }
}

function name(pid) {
  try { return readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); } catch { return '?'; }
}

function memoryOf(pid) {
  const memory = { [name(pid)]: peakKiB(pid) };
  for (const child of descendantPids(pid)) memory[name(child)] = (memory[name(child)] || 0) + peakKiB(child);
  return memory;
}

// One cold start in a fresh HOME. Two figures: the wall clock from spawn to the
// "page loaded" line (taken here, the same way for both), and the process's own
// figure from its start (/proc, in clock ticks, so coarser).
async function startOnce(display, command, args, readMemory) {
  const work = mkdtempSync(join(tmpdir(), 'quirn-bench-'));
  const env = { ...makeEnvironment(work, display), QUIRN_TRACE_STARTUP: '1', QUIRN_AUTOMATION: '0' };
  const spawnedAt = performance.now();
  const proc = spawn(command, args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
  const result = await new Promise((resolve) => {
    let err = '';
    const timer = setTimeout(() => resolve({ wallMs: NaN, ownMs: NaN }), 20000);
    proc.stderr.on('data', (d) => {
      err += d;
      const m = err.match(/quirn: page loaded ([\d.]+) ms/);
      if (m) {
        clearTimeout(timer);
        resolve({ wallMs: performance.now() - spawnedAt, ownMs: Number(m[1]) });
      }
    });
  });
  if (readMemory) {
    await new Promise((r) => setTimeout(r, SETTLE_MS));
    result.memory = memoryOf(proc.pid);
  }
  proc.kill('SIGTERM');
  await new Promise((r) => proc.once('exit', r));
  rmSync(work, { recursive: true, force: true });
  return result;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const buildDir = mkdtempSync(join(tmpdir(), 'quirn-bare-'));
const bare = buildBarePage(buildDir);
const xvfb = await startXvfb();
const subjects = {
  program: (memory) => startOnce(xvfb.display, programPath, [], memory),
  bare: () => startOnce(xvfb.display, bare.program, [bare.url], false),
};
otherPrograms.forEach((path, i) => { subjects[`other ${i + 1}`] = () => startOnce(xvfb.display, path, [], false); });
const names = Object.keys(subjects);

// One unrecorded start of each first, so none pays alone for cold disk caches.
for (const which of names) await subjects[which](false);

const results = Object.fromEntries(names.map((which) => [which, []]));
for (let i = 0; i < runs; i++) {
  // Rotate who goes first, so that no one always follows the same neighbour.
  const order = names.map((_, k) => names[(k + i) % names.length]);
  for (const which of order) results[which].push(await subjects[which](which === 'program' && i === runs - 1));
}
xvfb.proc.kill();
rmSync(buildDir, { recursive: true, force: true });

console.log(`cold start to page load over ${runs} interleaved runs of each (ms, median [min-max]):`);
const medians = {};
for (const [which, list] of Object.entries(results)) {
  const wall = list.map((r) => r.wallMs);
  medians[which] = median(wall);
  console.log(`  ${which.padEnd(9)} wall ${medians[which].toFixed(1)} [${Math.min(...wall).toFixed(1)}-` +
    `${Math.max(...wall).toFixed(1)}]   own figure ${median(list.map((r) => r.ownMs)).toFixed(1)}`);
}
for (const which of names.filter((n) => n !== 'bare')) {
  console.log(`  ratio ${which} / bare page: ${(medians[which] / medians.bare).toFixed(2)}x`);
}
otherPrograms.forEach((path, i) => console.log(`  other ${i + 1}: ${path}`));

let total = 0;
for (const [proc, kib] of Object.entries(results.program[runs - 1].memory)) {
  console.log(`peak resident memory ${proc.padEnd(20)} ${(kib / 1024).toFixed(1)} MiB`);
  total += kib;
}
console.log(`peak resident memory ${'total'.padEnd(20)} ${(total / 1024).toFixed(1)} MiB`);
