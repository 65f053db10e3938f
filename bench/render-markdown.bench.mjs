// Rendering speed on generated documents: the page's renderMarkdown (with each of its
// steps), the bare Markdown parser (markdown-it with its GitHub-flavoured options, none of
// the page's overrides) on the same text, and the cmark-gfm program converting it. Prints
// figures; asserts nothing.
//   node bench/render-markdown.bench.mjs [runs]
import { spawnSync } from 'node:child_process';
import { performance } from 'node:perf_hooks';
import { JSDOM } from 'jsdom';
import MarkdownIt from 'markdown-it';
import { makeCodeAndMathDocument } from './lib/markdown-documents.mjs';

// DOMPurify needs a DOM; the page's modules find it through the usual globals.
const { window } = new JSDOM('<!doctype html><html><body></body></html>');
Object.assign(globalThis, { window, document: window.document });

const { renderMarkdown } = await import('../web/scripts/reading/render-markdown.js');
const { extractMath } = await import('../web/scripts/reading/extract-math.js');
const { renderMath } = await import('../web/scripts/reading/render-math.js');
const { resolveImageAssets } = await import('../web/scripts/reading/resolve-image-assets.js');
const { sanitizeHtml } = await import('../web/scripts/reading/sanitize-html.js');
const { parseMarkdown } = await import('../web/scripts/reading/markdown-renderer.js');

const runs = Number(process.argv[2] || 5);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function time(fn) {
  fn();
  const samples = [];
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    fn();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

const CMARK_ARGS = ['--unsafe', '-e', 'table', '-e', 'strikethrough', '-e', 'autolink', '-e', 'tasklist'];

function cmark(text) {
  const result = spawnSync('cmark-gfm', CMARK_ARGS, { input: text, maxBuffer: 64 * 1024 * 1024 });
  if (result.error) throw result.error;
  if (result.status !== 0) throw new Error(`cmark-gfm exited with ${result.status}`);
}

let cmarkAvailable = true;
try {
  cmark('x');
} catch {
  cmarkAvailable = false;
}

const plainParser = new MarkdownIt({ html: true, linkify: true, typographer: false, breaks: false });
const format = (ms) => `${ms.toFixed(1).padStart(9)} ms`;

const sizes = [
  { label: '100 KB', length: 100_000, code: 30, formulas: 20 },
  { label: '1 MB', length: 1_000_000, code: 300, formulas: 200 },
];

console.log(`renderMarkdown benchmark, median of ${runs} runs after one warm-up (Node ${process.version})`);
for (const size of sizes) {
  const text = makeCodeAndMathDocument(size.length, size.code, size.formulas);
  const { md, m } = extractMath(text);
  const parsed = parseMarkdown(md);
  const typeset = renderMath(parsed, m);
  const resolved = resolveImageAssets(typeset);
  console.log(`\n${size.label}: ${text.length} characters, ${size.code} code blocks (half without a language), ${m.length} formulas`);
  console.log(`  renderMarkdown             ${format(time(() => renderMarkdown(text)))}`);
  console.log(`    1 math extraction        ${format(time(() => extractMath(text)))}`);
  console.log(`    2 parsing + highlighting ${format(time(() => parseMarkdown(md)))}`);
  console.log(`    3 typesetting            ${format(time(() => renderMath(parsed, m)))}`);
  console.log(`    4 image resolution       ${format(time(() => resolveImageAssets(typeset)))}`);
  console.log(`    5 sanitising             ${format(time(() => sanitizeHtml(resolved)))}`);
  console.log(`  markdown-it alone (GFM)    ${format(time(() => plainParser.render(text)))}`);
  if (cmarkAvailable) {
    const startOnly = time(() => cmark(''));
    console.log(`  cmark-gfm process          ${format(time(() => cmark(text)))}  (of which process start ${startOnly.toFixed(1)} ms)`);
  } else {
    console.log('  cmark-gfm                  not installed (apt-get install cmark-gfm)');
  }
}

// Texts on which the parser's time must grow in step with their length.
const SENTENCE = 'The reader shows every paragraph of a long plain document without any markup in it at all';
const plainParagraphs = Array.from({ length: 5000 }, (_, i) => `${SENTENCE} ${i}.`).join('\n\n');
const hostile = [
  [`plain paragraphs (${Math.round(plainParagraphs.length / 1000)} KB)`, plainParagraphs],
  ['"*a " 50,000 times (150 KB)', '*a '.repeat(50_000)],
];
console.log('\nLong texts, parsing + highlighting alone');
for (const [label, text] of hostile) console.log(`  ${label.padEnd(33)} ${format(time(() => parseMarkdown(text)))}`);
