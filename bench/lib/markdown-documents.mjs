// Seeded Markdown text for the render benchmarks: the same seed gives the same document,
// so every run and every bench measures the same text.

// A linear congruential generator: numbers in [0, 1).
export function generator(seed) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

export const WORDS = ('the reader renders documents with code tables formulas and images while the outline follows '
  + 'every heading and search marks each match across the article without delay quickly').split(' ');
export const LANGUAGES = ['js', 'python', 'c', 'bash', 'json', 'rust', 'go', 'java', 'sql', 'yaml'];
export const CODE = {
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
export const FORMULAS = ['e^{i\\pi} + 1 = 0', '\\frac{a+b}{c-d}', '\\sum_{k=1}^{n} k^2 = \\frac{n(n+1)(2n+1)}{6}',
  '\\int_0^\\infty e^{-x^2} dx = \\frac{\\sqrt{\\pi}}{2}', '\\ce{2H2 + O2 -> 2H2O}', '\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}',
  '\\lim_{x \\to 0} \\frac{\\sin x}{x} = 1', '\\pu{9.81 m/s^2}'];

const pick = (random, list) => list[Math.floor(random() * list.length)];

export function sentence(random) {
  const n = 8 + Math.floor(random() * 14);
  const words = Array.from({ length: n }, () => pick(random, WORDS));
  words[0] = words[0][0].toUpperCase() + words[0].slice(1);
  if (random() < 0.2) words[2] = `**${words[2]}**`;
  if (random() < 0.15) words[4] = `\`${words[4]}\``;
  if (random() < 0.1) words[5] = `[${words[5]}](https://example.com/${words[5]})`;
  return `${words.join(' ')}.`;
}

export function paragraph(random) {
  return Array.from({ length: 3 + Math.floor(random() * 4) }, () => sentence(random)).join(' ');
}

export function table(random) {
  const rows = Array.from({ length: 4 + Math.floor(random() * 4) }, (_, i) => `| ${i} | ${WORDS[i % WORDS.length]} | ${(random() * 100).toFixed(2)} |`);
  return ['| # | word | value |', '|---|:-----|------:|', ...rows].join('\n');
}

// Code blocks and formulas are spread evenly over the prose; half the blocks name no language.
export function makeCodeAndMathDocument(targetLength, codeBlocks, formulas) {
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

// --- A document as people write them: every kind of block, in realistic proportions. ---

// Prose with every inline form: strong, emphasis, strike-through, code, links, math.
function richSentence(random) {
  const words = sentence(random).split(' ');
  const at = (k) => Math.min(k, words.length - 2);
  if (random() < 0.15) words[at(1)] = `*${words[at(1)]}*`;
  if (random() < 0.05) words[at(3)] = `~~${words[at(3)]}~~`;
  if (random() < 0.08) words[at(6)] = `$${pick(random, FORMULAS)}$`;
  return words.join(' ');
}

function richParagraph(random) {
  return Array.from({ length: 2 + Math.floor(random() * 5) }, () => richSentence(random)).join(' ');
}

function shortItem(random) {
  return richSentence(random).split(' ').slice(0, 4 + Math.floor(random() * 8)).join(' ');
}

function list(random, marker) {
  const n = 3 + Math.floor(random() * 6);
  return Array.from({ length: n }, (_, i) => `${marker(i)} ${shortItem(random)}`).join('\n');
}

function nestedList(random) {
  const lines = [];
  for (let i = 0; i < 3 + Math.floor(random() * 4); i += 1) {
    lines.push(`- ${shortItem(random)}`);
    for (let j = 0; j < Math.floor(random() * 3); j += 1) {
      lines.push(`  ${j + 1}. ${shortItem(random)}`);
      if (random() < 0.4) lines.push(`     - ${shortItem(random)}`);
    }
  }
  return lines.join('\n');
}

function wideTable(random) {
  const columns = 3 + Math.floor(random() * 3);
  const header = Array.from({ length: columns }, (_, c) => WORDS[(c * 7) % WORDS.length]);
  const rows = Array.from({ length: 4 + Math.floor(random() * 12) }, (_, r) =>
    Array.from({ length: columns }, (_, c) => (c === 0 ? String(r + 1) : random() < 0.3 ? `\`${pick(random, WORDS)}\`` : pick(random, WORDS))));
  const line = (cells) => `| ${cells.join(' | ')} |`;
  return [line(header), line(header.map((_, c) => (c === 0 ? '---' : c % 2 ? ':---' : '---:'))), ...rows.map(line)].join('\n');
}

// Mostly short blocks, a few long ones; numbers vary so the lines are not all alike.
function codeBody(random, language) {
  const sample = CODE[language].split('\n');
  const lines = 3 + Math.floor(random() * random() * 60);
  return Array.from({ length: lines }, (_, i) => sample[i % sample.length].replace(/\d+/g, () => String(Math.floor(random() * 1000)))).join('\n');
}

function fencedCode(random) {
  const language = pick(random, LANGUAGES);
  // About one block in seven names no language, so highlighting has to guess.
  return `\`\`\`${random() < 1 / 7 ? '' : language}\n${codeBody(random, language)}\n\`\`\``;
}

function quote(random) {
  const lines = [`> ${richParagraph(random)}`];
  if (random() < 0.3) lines.push('>', `> > ${richSentence(random)}`);
  return lines.join('\n');
}

const BLOCKS = [
  [46, richParagraph],
  [5, (r) => list(r, () => '-')],
  [4, (r) => list(r, (i) => `${i + 1}.`)],
  [4, nestedList],
  [3, (r) => list(r, () => (r() < 0.5 ? '- [x]' : '- [ ]'))],
  [5, wideTable],
  [14, fencedCode],
  [6, quote],
  [4, (r) => `$$\n${pick(r, FORMULAS)}\n$$`],
];
const BLOCK_WEIGHT = BLOCKS.reduce((sum, [w]) => sum + w, 0);

function anyBlock(random) {
  let roll = random() * BLOCK_WEIGHT;
  for (const [weight, make] of BLOCKS) {
    roll -= weight;
    if (roll < 0) return make(random);
  }
  return richParagraph(random);
}

// Headings h1-h4 every dozen-odd blocks, one h1 per chapter.
export function makeMixedDocument(targetLength, seed = 11) {
  const random = generator(seed);
  const blocks = [];
  let length = 0;
  let section = 0;
  for (let i = 0; length < targetLength; i += 1) {
    let block;
    if (i % 14 === 0) {
      section += 1;
      const level = section % 10 === 1 ? 1 : 2 + Math.floor(random() * 3);
      block = `${'#'.repeat(level)} ${section}. ${shortItem(random)}`;
    } else block = anyBlock(random);
    blocks.push(block);
    length += block.length + 2;
  }
  return `${blocks.join('\n\n')}\n`;
}

// --- Notes dense with formulas, each one different: a paragraph holds three inline
// formulas, every third block is a display formula. ---

const INLINE_FORMULAS = [(i) => `x_{${i}}^2`, (i) => `\\alpha_${i % 10} + \\beta^{${i % 7}}`, (i) => `\\frac{${i}}{n+1}`,
  (i) => `\\sqrt{${i}+y}`, (i) => `f(x_{${i}})`, (i) => `\\mathbb{R}^{${i % 9}}`];
const DISPLAY_FORMULAS = [(i) => `\\sum_{k=1}^{${i}} \\frac{k^2}{k+${i}} = \\int_0^{${i}} e^{-x^2}\\,dx`,
  (i) => `\\begin{pmatrix} ${i} & b \\\\ c & ${i + 1} \\end{pmatrix} \\begin{pmatrix} x \\\\ y \\end{pmatrix} = \\lambda_{${i}} \\vec v`,
  (i) => `\\lim_{h \\to 0} \\frac{f(x+${i}h) - f(x)}{h} = \\left( \\sqrt{a_{${i}}^2 + b^2} \\right)`];

export function makeFormulaNotes(targetLength) {
  const random = generator(11);
  const blocks = [];
  let length = 0;
  let n = 0;
  const next = (list) => list[n % list.length](n++);
  for (let i = 0; length < targetLength; i += 1) {
    let block;
    if (i % 20 === 0) block = `## Section ${i / 20 + 1}`;
    else if (i % 3 === 0) block = `$$\n${next(DISPLAY_FORMULAS)}\n$$`;
    else block = `${sentence(random)} Let $${next(INLINE_FORMULAS)}$ and $${next(INLINE_FORMULAS)}$ be given. ${sentence(random)} Then $${next(INLINE_FORMULAS)}$ holds.`;
    blocks.push(block);
    length += block.length + 2;
  }
  return blocks.join('\n\n');
}
