// Runs batches of inputs through the rendering steps in a separate engine process:
// JavaScriptCore's shell on a bundle made with esbuild, or Node. One process renders many
// inputs to spread its start-up; an input that runs longer than the cap gets the process
// killed, is recorded as timed out, and a new process goes on with the inputs after it.
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildSync } from 'esbuild';

const here = fileURLToPath(new URL('.', import.meta.url));

// One classic script, lowered like the page's own bundle (vite.config.js: es2020).
export function buildJscBundle(dir) {
  const outfile = join(dir, 'render-speed-jsc.js');
  buildSync({
    entryPoints: [join(here, 'jsc-entry.js')],
    bundle: true,
    format: 'iife',
    platform: 'neutral',
    mainFields: ['module', 'main'],
    target: 'es2020',
    outfile,
    logLevel: 'warning',
  });
  return outfile;
}

export function jscEngine(bundle) {
  return { name: 'jsc', command: (list) => ['jsc', [bundle, '--', list]] };
}

export function nodeEngine() {
  return { name: 'node', command: (list) => [process.execPath, ['--expose-gc', join(here, 'node-batch.mjs'), list]] };
}

// One engine process over `files` (paths). Calls onResult(index, result) per input; resolves
// with how the process ended: { finished } or { stuck: index } or { crashed: index, detail }.
function runProcess(engine, listPath, files, capMs, onResult) {
  writeFileSync(listPath, `${files.join('\n')}\n`);
  const [command, args] = engine.command(listPath);
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let current = -1;
    let started = 0;
    let timer = null;
    let stuck = -1;
    let ready = false;
    let pending = '';
    let errors = '';
    const readyTimer = setTimeout(() => child.kill('SIGKILL'), 60_000);
    child.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-2000); });
    child.stdout.on('data', (chunk) => {
      pending += chunk;
      const lines = pending.split('\n');
      pending = lines.pop();
      for (const line of lines) {
        // "TAG", "TAG n" or "TAG n json"; anything else is a library's warning.
        const [, tag, n, json] = /^([A-Z]+)(?: (\d+))?(?: (.*))?$/.exec(line) ?? [];
        if (tag === 'READY') {
          ready = true;
          clearTimeout(readyTimer);
        } else if (tag === 'START') {
          current = Number(n);
          started = performance.now();
          timer = setTimeout(() => { stuck = current; child.kill('SIGKILL'); }, capMs);
        } else if (tag === 'RESULT') {
          clearTimeout(timer);
          onResult(Number(n), JSON.parse(json));
          current = -1;
        }
      }
    });
    child.on('error', reject);
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      clearTimeout(readyTimer);
      if (!ready) reject(new Error(`${engine.name} did not start (${code ?? signal}): ${errors.trim()}`));
      else if (stuck !== -1) resolve({ stuck, elapsed: performance.now() - started });
      else if (current !== -1) resolve({ crashed: current, detail: `${code ?? signal} ${errors.trim().slice(-300)}` });
      else resolve({ finished: true });
    });
  });
}

// Results in input order: step times in ms, or { timedOut, elapsed } or { error }.
export async function runBatch(engine, files, { dir, capMs, tag = 'batch' }) {
  const results = new Array(files.length).fill(null);
  let from = 0;
  while (from < files.length) {
    const rest = files.slice(from);
    const offset = from;
    const end = await runProcess(engine, join(dir, `${tag}-${engine.name}.list`), rest, capMs,
      (n, result) => { results[offset + n] = result; });
    if (end.finished) break;
    const bad = end.stuck ?? end.crashed;
    results[offset + bad] = end.stuck !== undefined
      ? { timedOut: true, elapsed: end.elapsed }
      : { error: `engine process ended: ${end.detail}` };
    from = offset + bad + 1;
  }
  return results;
}

// Milliseconds of the DOM-free steps together; a timed-out input counts as its time so far.
export function totalTime(result) {
  if (!result) return 0;
  if (result.timedOut) return result.elapsed;
  if (result.error) return 0;
  return result.extract + result.parse + result.math + result.images + result.colour;
}
