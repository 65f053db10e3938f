// Cold start: from exec to the main page's load event, and the peak memory of the
// program and its web processes, over a few runs. Prints figures; asserts nothing.
//   node bench/startup.bench.mjs [runs]
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makeEnvironment, programPath, startXvfb } from '../tests/e2e/lib/harness.js';

const runs = Number(process.argv[2] || 5);

function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch { /* gone */ }
  }
  const out = [];
  const walk = (p) => { for (const c of children.get(p) || []) { out.push(c); walk(c); } };
  walk(pid);
  return out;
}

function peakKiB(pid) {
  try {
    const m = readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmHWM:\s+(\d+) kB/);
    return m ? Number(m[1]) : 0;
  } catch { return 0; }
}

function name(pid) {
  try { return readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); } catch { return '?'; }
}

const xvfb = await startXvfb();
const results = [];
for (let i = 0; i < runs; i++) {
  const work = mkdtempSync(join(tmpdir(), 'quirn-bench-'));
  const env = { ...makeEnvironment(work, xvfb.display), QUIRN_TRACE_STARTUP: '1', QUIRN_AUTOMATION: '0' };
  const proc = spawn(programPath, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  const loadedMs = await new Promise((resolve) => {
    let err = '';
    proc.stderr.on('data', (d) => {
      err += d;
      const m = err.match(/quirn: page loaded ([\d.]+) ms/);
      if (m) resolve(Number(m[1]));
    });
    setTimeout(() => resolve(NaN), 20000);
  });
  await new Promise((r) => setTimeout(r, 1500));  // let the page settle before reading peaks
  const memory = { [name(proc.pid)]: peakKiB(proc.pid) };
  for (const child of descendants(proc.pid)) memory[name(child)] = (memory[name(child)] || 0) + peakKiB(child);
  proc.kill('SIGTERM');
  await new Promise((r) => proc.once('exit', r));
  rmSync(work, { recursive: true, force: true });
  results.push({ loadedMs, memory });
}
xvfb.proc.kill();

const sorted = results.map((r) => r.loadedMs).sort((a, b) => a - b);
console.log(`cold start to page load (ms) over ${runs} runs: median ${sorted[Math.floor(runs / 2)].toFixed(1)}, ` +
  `min ${sorted[0].toFixed(1)}, max ${sorted[runs - 1].toFixed(1)}`);
const last = results[results.length - 1].memory;
let total = 0;
for (const [proc, kib] of Object.entries(last)) {
  console.log(`peak resident memory ${proc.padEnd(20)} ${(kib / 1024).toFixed(1)} MiB`);
  total += kib;
}
console.log(`peak resident memory ${'total'.padEnd(20)} ${(total / 1024).toFixed(1)} MiB`);
