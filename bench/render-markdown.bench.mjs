// Rendering speed on generated documents: the page's renderMarkdown (with each of its
// steps), the bare Markdown parser on the same text, and the cmark-gfm program converting
// it. Prints figures; asserts nothing.
//   node bench/render-markdown.bench.mjs [runs]
import { spawnSync } from 'node:child_process';
import { performance } from 'node:perf_hooks';
import { JSDOM } from 'jsdom';
import { Marked } from 'marked';

// DOMPurify needs a DOM; the page's modules find it through the usual globals.
const { window } = new JSDOM('<!doctype html><html><body></body></html>');
Object.assign(globalThis, { window, document: window.document });

const { renderMarkdown } = await import('../web/scripts/reading/render-markdown.js');
const { extractMath } = await import('../web/scripts/reading/extract-math.js');
const { renderMath } = await import('../web/scripts/reading/render-math.js');
const { resolveImageAssets } = await import('../web/scripts/reading/resolve-image-assets.js');
const { sanitizeHtml } = await import('../web/scripts/reading/sanitize-html.js');
const { marked } = await import('../web/scripts/reading/markdown-renderer.js');

const runs = Number(process.argv[2] || 5);

// Deterministic pseudo-random numbers, so every run measures the same text.
function generator(seed) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

const WORDS = ('the reader renders documents with code tables formulas and images while the outline follows '
  + 'every heading and search marks each match across the article without delay quickly').split(' ');
const LANGUAGES = ['js', 'python', 'c', 'bash', 'json', 'rust', 'go', 'java', 'sql', 'yaml'];
const CODE = {
  js: 'function sum(list) {\n  return list.reduce((a, b) => a + b, 0);\n}\nconsole.log(sum([1, 2, 3]));',
  python: 'def fib(n):\n    a, b = 0, 1\n    for _ in range(n):\n        a, b = b, a + b\n    return a\nprint(fib(20))',
  c: '#include <stdio.h>\nint main(void) {\n  for (int i = 0; i < 3; i++) printf("%d\\n", i);\n  return 0;\n}',
  bash: 'wc -w *.md | sort -n | tail -3\ngrep -c TODO notes.md',
  json: '{\n  "name": "reader",\n  "version": "1.0.4",\n  "tags": ["markdown", "math"]\n}',
  rust: 'fn main() {\n    let v: Vec<u32> = (1..10).map(|x| x * x).collect();\n    println!("{:?}", v);\n}',
  go: 'package main\n\nimport "fmt"\n\nfunc main() {\n\tfmt.Println("hello")\n}',
  java: 'public class Main {\n  public static void main(String[] args) {\n    System.out.println(42);\n  }\n}',
  sql: 'SELECT name, COUNT(*) AS n\nFROM documents\nWHERE size > 1024\nGROUP BY name\nORDER BY n DESC;',
  yaml: 'server:\n  port: 8080\n  hosts:\n    - alpha\n    - beta',
};
const FORMULAS = ['e^{i\\pi} + 1 = 0', '\\frac{a+b}{c-d}', '\\sum_{k=1}^{n} k^2 = \\frac{n(n+1)(2n+1)}{6}',
  '\\int_0^\\infty e^{-x^2} dx = \\frac{\\sqrt{\\pi}}{2}', '\\ce{2H2 + O2 -> 2H2O}', '\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}',
  '\\lim_{x \\to 0} \\frac{\\sin x}{x} = 1', '\\pu{9.81 m/s^2}'];

function sentence(random) {
  const n = 8 + Math.floor(random() * 14);
  const words = Array.from({ length: n }, () => WORDS[Math.floor(random() * WORDS.length)]);
  words[0] = words[0][0].toUpperCase() + words[0].slice(1);
  if (random() < 0.2) words[2] = `**${words[2]}**`;
  if (random() < 0.15) words[4] = `\`${words[4]}\``;
  if (random() < 0.1) words[5] = `[${words[5]}](https://example.com/${words[5]})`;
  return `${words.join(' ')}.`;
}

function paragraph(random) {
  return Array.from({ length: 3 + Math.floor(random() * 4) }, () => sentence(random)).join(' ');
}

function table(random) {
  const rows = Array.from({ length: 4 + Math.floor(random() * 4) }, (_, i) => `| ${i} | ${WORDS[i % WORDS.length]} | ${(random() * 100).toFixed(2)} |`);
  return ['| # | word | value |', '|---|:-----|------:|', ...rows].join('\n');
}

// Code blocks and formulas are spread evenly over the prose; half the blocks name no language.
function makeDocument(targetLength, codeBlocks, formulas) {
  const random = generator(7);
  const blocks = [];
  let code = 0;
  let math = 0;
  let length = 0;
  const proseBlocks = Math.max(1, Math.round(targetLength / 600));
  const codeEvery = proseBlocks / codeBlocks;
  const mathEvery = proseBlocks / formulas;
  for (let i = 0; length < targetLength || code < codeBlocks || math < formulas; i += 1) {
    let block;
    if (i % 25 === 0) block = `${'#'.repeat(1 + ((i / 25) % 3))} Section ${i / 25 + 1}`;
    else if (code < codeBlocks && i >= code * codeEvery) {
      const language = LANGUAGES[code % LANGUAGES.length];
      block = `\`\`\`${code % 2 === 0 ? language : ''}\n${CODE[language]}\n\`\`\``;
      code += 1;
    } else if (math < formulas && i >= math * mathEvery) {
      const formula = FORMULAS[math % FORMULAS.length];
      block = math % 2 === 0 ? `$$\n${formula}\n$$` : `Inline, as in $${formula}$, within prose.`;
      math += 1;
    } else if (i % 17 === 0) block = table(random);
    else block = paragraph(random);
    blocks.push(block);
    length += block.length + 2;
  }
  return blocks.join('\n\n');
}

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

const plainMarked = new Marked({ gfm: true, breaks: false });
const format = (ms) => `${ms.toFixed(1).padStart(9)} ms`;

const sizes = [
  { label: '100 KB', length: 100_000, code: 30, formulas: 20 },
  { label: '1 MB', length: 1_000_000, code: 300, formulas: 200 },
];

console.log(`renderMarkdown benchmark, median of ${runs} runs after one warm-up (Node ${process.version})`);
for (const size of sizes) {
  const text = makeDocument(size.length, size.code, size.formulas);
  const { md, m } = extractMath(text);
  const parsed = marked.parse(md);
  const typeset = renderMath(parsed, m);
  const resolved = resolveImageAssets(typeset);
  console.log(`\n${size.label}: ${text.length} characters, ${size.code} code blocks (half without a language), ${m.length} formulas`);
  console.log(`  renderMarkdown             ${format(time(() => renderMarkdown(text)))}`);
  console.log(`    1 math extraction        ${format(time(() => extractMath(text)))}`);
  console.log(`    2 parsing + highlighting ${format(time(() => marked.parse(md)))}`);
  console.log(`    3 typesetting            ${format(time(() => renderMath(parsed, m)))}`);
  console.log(`    4 image resolution       ${format(time(() => resolveImageAssets(typeset)))}`);
  console.log(`    5 sanitising             ${format(time(() => sanitizeHtml(resolved)))}`);
  console.log(`  marked alone (GFM)         ${format(time(() => plainMarked.parse(text)))}`);
  if (cmarkAvailable) {
    const startOnly = time(() => cmark(''));
    console.log(`  cmark-gfm process          ${format(time(() => cmark(text)))}  (of which process start ${startOnly.toFixed(1)} ms)`);
  } else {
    console.log('  cmark-gfm                  not installed (apt-get install cmark-gfm)');
  }
}
