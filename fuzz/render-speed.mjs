// Searches for Markdown inputs that the page renders slowly, timed in WebKit's own
// JavaScript engine (JavaScriptCore's shell `jsc`, Debian package
// libjavascriptcoregtk-4.0-bin): Node's engine hides slow paths that the page's engine takes.
// The DOM-free rendering steps (math extraction, parsing, typesetting, image resolution,
// and the slowest code block the page may colour on its own thread once it has rendered)
// are bundled into one script for jsc. Inputs of one size are built from short units
// repeated, nested or grown, and from random documents; the slowest ones are mutated
// further. The worst are measured again in jsc and in Node, printed, and written to the
// output folder. Prints figures; asserts nothing.
//   node fuzz/render-speed.mjs [seconds=60] [output folder=test-output/fuzz-speed]
//        [--size=150000] [--cap=10] [--jobs=2] [--batch=16] [--seed=N] [--top=12]
//        [--avoid=TEXT]...   (skip shapes holding TEXT, to look past a slow shape already known)
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { buildJscBundle, jscEngine, nodeEngine, runBatch, totalTime } from './render-speed/engines.mjs';
import {
  describeShape, KNOWN_SHAPES, mutateShape, randomGenerator, randomShape, shapeText,
} from './render-speed/inputs.mjs';

const STEPS = ['extract', 'parse', 'math', 'images', 'colour'];

function parseArguments(argv) {
  const options = { seconds: 60, out: 'test-output/fuzz-speed', size: 150_000, cap: 10, jobs: 2, batch: 16, seed: Date.now() % 2 ** 31, top: 12, avoid: [] };
  const positional = [];
  for (const arg of argv) {
    const named = /^--(\w+)=(.*)$/.exec(arg);
    if (named?.[1] === 'avoid') options.avoid.push(named[2]);
    else if (named) options[named[1]] = named[1] === 'out' ? named[2] : Number(named[2]);
    else positional.push(arg);
  }
  if (positional[0] !== undefined) options.seconds = Number(positional[0]);
  if (positional[1] !== undefined) options.out = positional[1];
  return options;
}

// The text cut to `size` UTF-8 bytes, without a character cut in half.
function cutToBytes(text, size) {
  const bytes = Buffer.from(text, 'utf8');
  if (bytes.length <= size) return text;
  return bytes.subarray(0, size).toString('utf8').replace(/\uFFFD$/, '');
}

const options = parseArguments(process.argv.slice(2));
const rnd = randomGenerator(options.seed);
const work = mkdtempSync(join(tmpdir(), 'render-speed-'));
const jsc = jscEngine(buildJscBundle(work));
const node = nodeEngine();
const capMs = options.cap * 1000;
const began = performance.now();
const elapsed = () => ((performance.now() - began) / 1000).toFixed(0).padStart(4);

// Every input tried, by its description: shape, bytes and the jsc result.
const tried = new Map();
const known = [...KNOWN_SHAPES];
const hits = [];

// Time for `size` bytes at the rate this input ran.
const scaled = (entry) => (totalTime(entry.result) * options.size) / entry.bytes;
const ranked = () => [...tried.values()].filter((e) => e.result).sort((a, b) => scaled(b) - scaled(a));

function nextShape() {
  if (known.length > 0) return known.shift();
  // Parents come from different families, so one slow shape does not crowd out the rest.
  const best = distinctWorst(20);
  if (best.length < 5 || rnd.chance(0.35)) return randomShape(rnd);
  // Tournament of two among the best, leaning to the top.
  const pickOne = () => best[Math.min(rnd.int(best.length), rnd.int(best.length))].shape;
  return mutateShape(rnd, pickOne(), pickOne());
}

function stepFigures(result, steps = STEPS) {
  if (result.timedOut) return `timed out after ${(result.elapsed / 1000).toFixed(1)} s`;
  if (result.error) return `error: ${result.error}`;
  return steps.map((s) => `${s} ${result[s].toFixed(0)}`).join(', ');
}

// Shapes that hold a text given with --avoid are skipped: a slow shape already known
// otherwise takes over the search. Generated documents are never skipped.
const avoided = (shape) => shape.kind !== 'doc' && options.avoid.some((text) => JSON.stringify(shape).includes(JSON.stringify(text).slice(1, -1)));

let announced = null;

async function searchLoop(worker) {
  let round = 0;
  while ((performance.now() - began) / 1000 < options.seconds) {
    const batch = [];
    for (let attempts = 0; batch.length < options.batch && attempts < 50 * options.batch; attempts += 1) {
      const shape = nextShape();
      const description = describeShape(shape);
      if (tried.has(description) || avoided(shape)) continue;
      const text = cutToBytes(shapeText(shape, options.size), options.size);
      const file = join(work, `w${worker}-${batch.length}.md`);
      writeFileSync(file, text);
      tried.set(description, { shape, description, bytes: Buffer.byteLength(text), result: null });
      batch.push({ description, file });
    }
    const results = await runBatch(jsc, batch.map((b) => b.file), { dir: work, capMs, tag: `w${worker}-${round}` });
    round += 1;
    batch.forEach(({ description }, i) => {
      const entry = tried.get(description);
      entry.result = results[i];
      if (results[i].timedOut || results[i].error) {
        hits.push(entry);
        console.log(`[${elapsed()} s] HIT ${stepFigures(results[i])}: ${description}`);
      }
    });
    const best = ranked()[0];
    if (best && best !== announced) {
      announced = best;
      console.log(`[${elapsed()} s] worst so far ${scaled(best).toFixed(0)} ms (${stepFigures(best.result)}): ${best.description}`);
    }
  }
}

// A key that puts near-copies of one shape together: the kind, the slowest step and the
// characters the shape is made of.
function family(entry) {
  const { shape, result } = entry;
  const slowest = result.timedOut || result.error ? 'stuck' : STEPS.reduce((a, b) => (result[a] >= result[b] ? a : b));
  const chars = shape.kind === 'doc' ? String(shape.seed) : [...new Set(JSON.stringify({ ...shape, depth: 0, period: 0 }))].sort().join('');
  return `${shape.kind} ${slowest} ${chars}`;
}

function distinctWorst(count) {
  const seen = new Set();
  const chosen = [];
  for (const entry of ranked()) {
    if (chosen.length >= count) break;
    const key = family(entry);
    if (seen.has(key)) continue;
    seen.add(key);
    chosen.push(entry);
  }
  return chosen;
}

const fastest = (a, b) => (!a || (!b.error && totalTime(b) < totalTime(a)) ? b : a);
const ms = (value) => (value === undefined ? '-' : value.toFixed(0)).padStart(6);

function row(result, steps) {
  if (!result) return steps.map(() => ms()).join(' ');
  if (result.timedOut) return `${`>${(result.elapsed / 1000).toFixed(0)} s`.padStart(6)}${' '.repeat(7 * steps.length - 6)}`;
  if (result.error) return `${'error'.padStart(6)}${' '.repeat(7 * steps.length - 6)}`;
  return steps.map((s) => ms(result[s])).join(' ');
}

// Measures the worst inputs again, one process at a time: in jsc (short runs twice, the
// faster counts), at half their size (the ratio of the two times is near 2 when the time is linear in the size, near 4 when quadratic), and in Node.
async function remeasure(worst, outDir) {
  const files = worst.map((entry, i) => {
    const file = join(outDir, `${String(i + 1).padStart(2, '0')}.md`);
    writeFileSync(file, cutToBytes(shapeText(entry.shape, options.size), options.size));
    return file;
  });
  const halves = worst.map((entry, i) => {
    const file = join(work, `half-${i}.md`);
    writeFileSync(file, cutToBytes(shapeText(entry.shape, options.size / 2), options.size / 2));
    return file;
  });
  const first = await runBatch(jsc, files, { dir: work, capMs, tag: 'final' });
  // Only short runs are noisy enough to be worth a second one.
  const again = files.filter((_, i) => totalTime(first[i]) < 1000);
  const second = await runBatch(jsc, again, { dir: work, capMs, tag: 'again' });
  const half = await runBatch(jsc, halves, { dir: work, capMs, tag: 'half' });
  const inNode = await runBatch(node, files, { dir: work, capMs, tag: 'node' });
  return worst.map((entry, i) => ({
    entry,
    file: files[i],
    jsc: again.includes(files[i]) ? fastest(first[i], second[again.indexOf(files[i])]) : first[i],
    growth: !first[i].timedOut && totalTime(half[i]) > 0 ? totalTime(first[i]) / totalTime(half[i]) : NaN,
    node: inNode[i],
  }));
}

function report(rows) {
  const lines = [];
  lines.push(`Worst inputs of ${options.size} bytes, ms (jsc: JavaScriptCore shell; node ${process.version}; sanitize runs in jsdom, not the page's DOM)`);
  lines.push(`  # |  jsc: ${STEPS.map((s) => s.padStart(6)).join(' ')}  total | 150:75 | node: ${[...STEPS, 'sanitz'].map((s) => s.padStart(6)).join(' ')} | shape`);
  rows.forEach(({ entry, file, jsc: j, growth, node: n }, i) => {
    lines.push(`${String(i + 1).padStart(3)} |       ${row(j, STEPS)} ${ms(totalTime(j))} | ${(Number.isFinite(growth) ? `x${growth.toFixed(1)}` : '-').padStart(6)} |       ${row(n, [...STEPS, 'sanitize'])} | ${entry.description}  [${file}]`);
  });
  return lines.join('\n');
}

console.log(`Searching for ${options.seconds} s with ${options.jobs} jsc processes at a time, seed ${options.seed}, inputs of ${options.size} bytes, cap ${options.cap} s`);
try {
  await Promise.all(Array.from({ length: options.jobs }, (_, w) => searchLoop(w)));
  console.log(`\n${tried.size} inputs tried, ${hits.length} timed out or failed.`);
  const outDir = resolve(options.out);
  rmSync(outDir, { recursive: true, force: true });
  mkdirSync(outDir, { recursive: true });
  const rows = await remeasure(distinctWorst(options.top), outDir);
  const text = report(rows);
  console.log(`\n${text}`);
  const hitLines = hits.map((h) => `${stepFigures(h.result)}: ${h.description}`);
  if (hitLines.length) console.log(`\nTimed out or failed during the search:\n${hitLines.join('\n')}`);
  writeFileSync(join(outDir, 'summary.txt'), `${text}\n${hitLines.length ? `\nTimed out or failed:\n${hitLines.join('\n')}\n` : ''}`);
  writeFileSync(join(outDir, 'summary.json'), JSON.stringify(rows.map((r) => ({
    file: r.file, description: r.entry.description, shape: r.entry.shape, jsc: r.jsc, growthAtDoubleSize: r.growth, node: r.node,
  })), null, 1));
} finally {
  rmSync(work, { recursive: true, force: true });
}
