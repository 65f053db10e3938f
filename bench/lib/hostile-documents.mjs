// Shapes that make Markdown parsers (and the math extractor in front of them) go
// quadratic or recurse deeply: what a careless or malicious file can look like.
import { WORDS, generator } from './markdown-documents.mjs';

// Repeats `make(i)` until the text reaches `length` characters.
function fill(length, make, separator = '') {
  const parts = [];
  let total = 0;
  for (let i = 0; total < length; i += 1) {
    const part = make(i);
    parts.push(part);
    total += part.length + separator.length;
  }
  return parts.join(separator);
}

function plainSentence(random, min, spread) {
  const n = min + Math.floor(random() * spread);
  const words = Array.from({ length: n }, () => WORDS[Math.floor(random() * WORDS.length)]);
  return `${words.join(' ')}.`;
}

function shortParagraphs() {
  const random = generator(3);
  const parts = [];
  for (let length = 0; parts.length < 3600 || length < 250_000; length += parts[parts.length - 1].length + 2) {
    parts.push(plainSentence(random, 6, 8));
  }
  return parts.join('\n\n');
}

function plainParagraphs() {
  const random = generator(5);
  return fill(500_000, () => Array.from({ length: 5 }, () => plainSentence(random, 10, 12)).join(' '), '\n\n');
}

// One paragraph, wrapped like a text editor would: every line continues it.
function oneLongParagraph() {
  const random = generator(9);
  return fill(500_000, () => plainSentence(random, 10, 4), '\n');
}

// Each item one level deeper than the one before.
function nestedList(depth) {
  return Array.from({ length: depth }, (_, i) => `${'  '.repeat(i)}- item ${i + 1}`).join('\n');
}

export const HOSTILE_DOCUMENTS = [
  { name: 'short paragraphs 250 KB', make: shortParagraphs },
  { name: 'plain paragraphs 500 KB', make: plainParagraphs },
  { name: 'one paragraph 500 KB', make: oneLongParagraph },
  { name: '300-level nested list', make: () => nestedList(300) },
  { name: '50,000 "["', make: () => '['.repeat(50_000) },
  { name: '"*a " x 50,000', make: () => '*a '.repeat(50_000) },
  { name: '"**a " unclosed', make: () => '**a '.repeat(37_500) },
  { name: '"_a " x 50,000', make: () => '_a '.repeat(50_000) },
  { name: '"`" runs 1-40', make: () => fill(150_000, (i) => `${'`'.repeat(1 + (i % 40))}a `) },
  { name: '">" nesting x 1,500', make: () => fill(150_000, () => `${'>'.repeat(1500)} quote`, '\n') },
  { name: '">" 100 deep, 1,400 lines', make: () => `${'>'.repeat(100)} quote\n`.repeat(1_400) },
  // Each quote one level deeper, a lazy line after each: 300 levels, three times.
  // Found by fuzz/render-speed.mjs: every level of a quote reads its lazy lines again.
  { name: '">" x 1,000 around 74,000 lazy lines', make: () => `${'>'.repeat(1000)} x\n${'x\n'.repeat(74_000)}` },
  { name: '">" stairs, lazy lines', make: () => Array.from({ length: 300 }, (_, i) => `${'>'.repeat(i)} q\nlazy`).join('\n').repeat(3) },
  // 540 quotes, each one level shallower than the one before, then plain lines.
  { name: '">" stairs down, plain after', make: () => `${Array.from({ length: 540 }, (_, i) => `${'>'.repeat(540 - i)} x`).join('\n')}\n${'y\n'.repeat(2700)}` },
  { name: '"<a " x 50,000', make: () => '<a '.repeat(50_000) },
  { name: '"[a](" x 37,500', make: () => '[a]('.repeat(37_500) },
  // WebKit lays out list items in time growing with the square of their number.
  { name: 'list of 16,600 items', make: () => '- item\n'.repeat(16_600) },
  // Found by fuzz/render-speed.mjs: the task list plugin read back through the list for each item.
  { name: 'task list of 16,600 items', make: () => '<\n- [ ] \n'.repeat(16_600) },
  { name: '"|" table 300 columns', make: () => {
    const row = (cell) => `|${` ${cell} |`.repeat(300)}`;
    return [row('h'), row('-'), ...Array.from({ length: 120 }, () => row('x'))].join('\n');
  } },
  { name: '"$" runs 1-7', make: () => fill(150_000, (i) => `${'$'.repeat(1 + (i % 7))}a `) },
  // Found by fuzz/render-speed.mjs.
  { name: 'quoted open fences', make: () => 'a\n> ```\n'.repeat(18_750) },
  { name: '"![" x 75,000', make: () => '!['.repeat(75_000) },
  { name: '"http://a.b/(" x 12,500', make: () => 'http://a.b/('.repeat(12_500) },
  // Found by fuzz/render-speed.mjs: a page of addresses, short ones and ones with long paths.
  { name: 'short addresses in words', make: () => fill(150_000, () => 'http://``b/*!['.repeat(12), ' ') },
  { name: 'a list of e-mail addresses', make: () => fill(150_000, () => '\n+ pagea@b.c~~~\n') },
  { name: '":a" in 1,800-character words', make: () => fill(150_000, () => `${':a'.repeat(900)} `) },
  { name: 'addresses in 2,000-character words', make: () => fill(150_000, () => 'http://a.b/cttp://***a.b/'.repeat(80), ' ') },
  // Found by fuzz/render-speed.mjs: one JavaScript block of 150 KB, and brackets left open
  // between processing instructions (each "[" reads to the end of the paragraph).
  { name: 'a JavaScript block of 150 KB', make: () => `\`\`\`js\n${'<**--\n<**--```|```js\n'.repeat(7_150)}` },
  // JSX: every tag makes the JavaScript grammar look at what follows it.
  { name: 'a JSX block of 150 KB', make: () => `\`\`\`jsx\n${'function A(p) {\n  return (<div className="a">{p.x}<span>b</span></div>);\n}\n'.repeat(2_000)}\`\`\`\n` },
  // Found by fuzz/render-speed.mjs: JavaScript with thousands of "<div>" that never close.
  { name: 'a JavaScript block of unclosed tags', make: () => `\`\`\`\`js\n${']/<div>\n***````js\n'.repeat(8_333)}` },
  { name: 'addresses in words with brackets', make: () => fill(150_000, () => `${'ht://a.b/http://a.b/c[<c>a@b.'.repeat(54)}&&#]:~~~ \\\`\`\`ft(1[a`) },
  // Raw HTML: thousands of unknown tags never closed, which the sanitiser unwraps one by one.
  { name: '"<c>a " x 30,000', make: () => '<c>a '.repeat(30_000) },
  // Raw HTML comments between words of one paragraph (the sanitiser would remove them one by one).
  { name: '"a<!--x-->" x 16,700', make: () => 'a<!--x-->'.repeat(16_700) },
  { name: '"a<?x?>" x 25,000', make: () => 'a<?x?>'.repeat(25_000) },
  { name: '"a<![CDATA[x]]>" x 10,700', make: () => 'a<![CDATA[x]]>'.repeat(10_700) },
  // Found by fuzz/render-speed.mjs: formulas of hundreds of "a*a*…" each, in one paragraph.
  { name: 'long formulas of "*a"', make: () => fill(150_000, (i) => `${'*a'.repeat(1 + (i % 516))}. ]$_a`) },
  { name: '"quick[<?><?" x 28 and "  a<b>"', make: () => fill(150_000, () => `${'quick[<?><?'.repeat(28)}  a<b>`) },
  // Found by fuzz/render-speed.mjs: display formulas of ever more "<a>x" (relations), in one
  // paragraph. Quick in jsc; in the page, sanitising and laying out KaTeX's output is not.
  { name: 'display formulas of "<a>x"', make: () => fill(150_000, (i) => `${'<a>x'.repeat(1 + (i % 1024))}<x:y$$_`) },
];
