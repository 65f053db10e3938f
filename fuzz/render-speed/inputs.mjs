// Inputs for the rendering speed fuzzer. An input is described by a small "shape" (what
// gets repeated, nested or generated) and rendered to text of a target size. Slow inputs
// for parsers and regular expressions are mostly one short unit repeated, or nested, or
// runs that grow by one each time, so those are what the shapes express; whole random
// documents cover what the parts do together.

// Markdown-significant pieces that random units are built from.
export const FRAGMENTS = [
  '*', '**', '***', '_', '__', '~', '~~', '~~~', '[', ']', '(', ')', '](', '![', '[^', ']:', '`', '``', '```',
  '<', '>', '</', '/>', '<a>', '</a>', '<a href="', '<div>', '</div>', '<span ', '<!--', '-->', '<?', '?>', '<![CDATA[',
  ']]>', '<img src=a.png ', '<img ', 'src=', '<b>', '<x:y', '&amp;', '&#123;', '&#x1F600;', '&', '&copy', ';', '$',
  '$$', '\\$', '|', '| ', '|-', '---', '===', ':-:', '- ', '* ', '+ ', '1. ', '1) ', '> ', '>', '    ', '  ', '\t',
  '# ', '###### ', '#', '[a]: b', '[a]: <b> "t"', '[a]', '[a][]', '[a][b]', '<http://a.b>', '<a@b.c>',
  'http://a.b/', 'www.a.b', 'a@b.c', '\\', '\\*', '\\[', '\\`', '\n', '\n\n', ' ', 'a', 'x', 'ab', '中文',
  '日本語テキスト', '，', '"', "'", '=', '{', '}', '^', '%%M0%%', '%%M', '\\frac{', '\\left(', '\\right)',
  '\\begin{array}{c}', '\\\\', '\\ce{', '\\sqrt', '^{', '_{', 'a.png', '![a](a.png)', '[x](y "t")', '- [ ] ',
  '```js\n', '```\n', '~~~\n', '$x$', '(a', 'a)', '*a', 'a*', '_a', 'a_', ':', '.', '/', '@', '-',
];

const SEPARATORS = ['', '', '', ' ', '\n', '\n\n', '\n> ', '\n- ', '\n    ', '|', '\t', '\n  '];
const LANGUAGES = ['', '', 'js', 'python', 'cpp', 'html', 'markdown', 'unknownlang', 'json', 'bash', 'latex'];
const WORDS = ['the', 'reader', 'shows', 'text', 'with', 'marks', 'page', 'words', 'quick', 'data', '中文', '测试文本',
  '日本語', 'mathe', 'über', 'naïve', 'x', 'a1', 'foo_bar', 'snake_case_name', 'user@example.com', 'http://a.b/c'];

export function randomGenerator(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (n) => Math.floor(next() * n);
  return { next, int, pick: (list) => list[int(list.length)], chance: (p) => next() < p };
}

const MAX_UNIT = 48;

export function randomUnit(rnd) {
  const parts = Array.from({ length: 1 + rnd.int(5) }, () => rnd.pick(FRAGMENTS));
  if (rnd.chance(0.4)) parts.splice(rnd.int(parts.length + 1), 0, rnd.pick(WORDS));
  return parts.join('').slice(0, MAX_UNIT) || 'a';
}

function mutateString(rnd, text) {
  const at = rnd.int(text.length + 1);
  const span = 1 + rnd.int(Math.max(1, Math.min(6, text.length - at)));
  let out;
  switch (rnd.int(5)) {
    case 0: out = text.slice(0, at) + rnd.pick(FRAGMENTS) + text.slice(at); break;
    case 1: out = text.slice(0, at) + text.slice(at + span); break;
    case 2: out = text.slice(0, at) + rnd.pick(FRAGMENTS) + text.slice(at + span); break;
    case 3: out = text.slice(0, at) + text.slice(at, at + span).repeat(2) + text.slice(at + span); break;
    default: out = text.slice(0, at) + text.slice(at + span, at + 2 * span) + text.slice(at, at + span) + text.slice(at + 2 * span);
  }
  return out.slice(0, MAX_UNIT);
}

function randomDocWeights(rnd) {
  // Each document leans on a few features, so one that is slow shows in its own shape.
  const features = ['heading', 'paragraph', 'list', 'quote', 'code', 'table', 'html', 'math', 'refs', 'indented', 'rule'];
  return Object.fromEntries(features.map((f) => [f, rnd.chance(0.4) ? rnd.next() * 10 : rnd.next()]));
}

export function randomShape(rnd) {
  const kind = rnd.pick(['repeat', 'repeat', 'repeat', 'nest', 'nest', 'ramp', 'mix', 'doc']);
  switch (kind) {
    case 'repeat': return { kind, unit: randomUnit(rnd), sep: rnd.pick(SEPARATORS) };
    case 'nest': return {
      kind, open: randomUnit(rnd), core: rnd.chance(0.5) ? rnd.pick(WORDS) : '', close: rnd.chance(0.7) ? randomUnit(rnd) : '',
      depth: 2 ** (1 + rnd.int(12)), sep: rnd.pick(SEPARATORS),
    };
    case 'ramp': return { kind, step: rnd.pick(FRAGMENTS), core: randomUnit(rnd), period: 2 ** (1 + rnd.int(10)) };
    case 'mix': return { kind, a: randomUnit(rnd), b: randomUnit(rnd), period: 1 + rnd.int(64) };
    default: return { kind: 'doc', seed: rnd.int(2 ** 31), weights: randomDocWeights(rnd) };
  }
}

// A shape close to `shape`; `other` (another good shape) is sometimes crossed in.
export function mutateShape(rnd, shape, other) {
  const s = structuredClone(shape);
  if (other && other.kind !== 'doc' && s.kind !== 'doc' && rnd.chance(0.15)) {
    return { kind: 'mix', a: unitOf(s), b: unitOf(other), period: 1 + rnd.int(64) };
  }
  const tweakNumber = (n, min, max) => Math.max(min, Math.min(max, rnd.chance(0.5) ? n * 2 : Math.floor(n / 2) + rnd.int(3)));
  switch (s.kind) {
    case 'repeat':
      if (rnd.chance(0.15)) s.sep = rnd.pick(SEPARATORS);
      else if (rnd.chance(0.1)) return { kind: 'nest', open: s.unit, core: '', close: '', depth: 64, sep: s.sep };
      else s.unit = mutateString(rnd, s.unit) || 'a';
      return s;
    case 'nest': {
      const field = rnd.pick(['open', 'open', 'core', 'close', 'close', 'depth', 'depth', 'sep']);
      if (field === 'depth') s.depth = tweakNumber(s.depth, 1, 20_000);
      else if (field === 'sep') s.sep = rnd.pick(SEPARATORS);
      else s[field] = mutateString(rnd, s[field]);
      if (!s.open) s.open = rnd.pick(FRAGMENTS);
      return s;
    }
    case 'ramp':
      if (rnd.chance(0.3)) s.period = tweakNumber(s.period, 1, 20_000);
      else if (rnd.chance(0.3)) s.step = rnd.chance(0.5) ? rnd.pick(FRAGMENTS) : mutateString(rnd, s.step) || '`';
      else s.core = mutateString(rnd, s.core);
      return s;
    case 'mix':
      if (rnd.chance(0.3)) s.period = tweakNumber(s.period, 1, 5000);
      else if (rnd.chance(0.5)) s.a = mutateString(rnd, s.a) || 'a';
      else s.b = mutateString(rnd, s.b) || 'a';
      return s;
    default:
      s.seed = rnd.int(2 ** 31);
      for (const key of Object.keys(s.weights)) if (rnd.chance(0.3)) s.weights[key] *= rnd.chance(0.5) ? 2 : 0.5;
      return s;
  }
}

function unitOf(shape) {
  switch (shape.kind) {
    case 'repeat': return shape.unit + shape.sep;
    case 'nest': return shape.open + shape.core + shape.close;
    case 'ramp': return shape.step + shape.core;
    default: return shape.a + shape.b;
  }
}

const show = (text) => JSON.stringify(text);

export function describeShape(s) {
  switch (s.kind) {
    case 'repeat': return `repeat ${show(s.unit + s.sep)}`;
    case 'nest': return `nest ${show(s.open)} x${s.depth} ${show(s.core)} ${show(s.close)} x${s.depth}, then ${show(s.sep)}`;
    case 'ramp': return `ramp ${show(s.step)} x1..${s.period} then ${show(s.core)}`;
    case 'mix': return `mix ${show(s.a)} x${s.period} then ${show(s.b)}`;
    case 'text': return s.name;
    default: {
      const heavy = Object.entries(s.weights).filter(([, w]) => w > 1).map(([f]) => f);
      return `document seed ${s.seed}, mostly ${heavy.join('+') || 'mixed'}`;
    }
  }
}

// Repeats make(i) until the text holds `size` UTF-8 bytes (at most one piece more).
function fill(size, make) {
  const parts = [];
  let bytes = 0;
  for (let i = 0; bytes < size; i += 1) {
    const part = make(i);
    if (part.length === 0) break;
    parts.push(part);
    bytes += Buffer.byteLength(part);
  }
  return parts.join('');
}

export function shapeText(s, size) {
  switch (s.kind) {
    case 'repeat': return fill(size, () => s.unit + s.sep);
    case 'nest': {
      const depth = Math.max(1, Math.min(s.depth, Math.floor(size / Math.max(1, Buffer.byteLength(s.open + s.close)))));
      const one = s.open.repeat(depth) + s.core + s.close.repeat(depth) + s.sep;
      return fill(size, () => one);
    }
    case 'ramp': return fill(size, (i) => s.step.repeat(1 + (i % s.period)) + s.core);
    case 'mix': return fill(size, () => s.a.repeat(s.period) + s.b);
    case 'text': return s.text;
    default: return generatedDocument(s, size);
  }
}

// A random document from a small grammar of blocks and inline pieces.
function generatedDocument({ seed, weights }, size) {
  const rnd = randomGenerator(seed);
  const total = Object.values(weights).reduce((a, b) => a + b, 0);
  const pickBlock = () => {
    let r = rnd.next() * total;
    for (const [name, w] of Object.entries(weights)) if ((r -= w) <= 0) return name;
    return 'paragraph';
  };
  const word = () => rnd.pick(WORDS);
  const inline = (depth = 0) => {
    const pieces = [];
    for (let n = 1 + rnd.int(12); n > 0; n -= 1) {
      const d = rnd.pick(['*', '**', '_', '__', '~', '~~']);
      const choices = [
        () => word(), () => word(), () => word(),
        () => (depth < 4 ? `${d}${inline(depth + 1)}${rnd.chance(0.8) ? d : ''}` : word()),
        () => `[${depth < 4 ? inline(depth + 1) : word()}${rnd.chance(0.8) ? `](${rnd.pick(['a.md', 'http://x.y/(z)', '<b c>', '#h'])}${rnd.chance(0.3) ? ' "t"' : ''})` : ']'}`,
        () => `![${word()}](${rnd.pick(['a.png', 'image.png', 'B.JPG', '中文.png', 'http://x/y.png'])})`,
        () => `${'`'.repeat(1 + rnd.int(3))}${word()} ${rnd.chance(0.3) ? '$v' : ''}${'`'.repeat(1 + rnd.int(3))}`,
        () => `$${rnd.pick(['x^2', '\\frac{a}{b}', '\\sqrt{x}', 'a_{i}', '\\ce{H2O}', '\\alpha', '\\begin{matrix}a&b\\\\c&d\\end{matrix}'])}$`,
        () => rnd.pick(['&amp;', '&copy;', '&#35;', '&nbsp;', '&bogus;', '&']),
        () => rnd.pick(['<b>', '</b>', '<span class="x">', '</span>', '<img src="a.png">', '<br>', '<!-- c -->']),
        () => rnd.pick(['<http://a.b/c>', '<me@a.b>', 'https://a.b/c?d=e', 'www.example.com', 'me@a.b']),
        () => rnd.pick(['\\*', '\\_', '\\$', '\\[', '\\\\', '\\`']),
        () => rnd.pick(['[a]', '[a][]', '[b][a]', '[^1]']),
      ];
      pieces.push(rnd.pick(choices)());
    }
    return pieces.join(rnd.chance(0.8) ? ' ' : '');
  };
  const block = (depth = 0) => {
    switch (pickBlock()) {
      case 'heading': return `${'#'.repeat(1 + rnd.int(6))} ${inline()}`;
      case 'list': {
        const marker = rnd.pick(['- ', '* ', '+ ', '1. ', '2) ', '- [ ] ', '- [x] ']);
        return Array.from({ length: 1 + rnd.int(6) }, () => {
          const inner = depth < 6 && rnd.chance(0.3) ? block(depth + 1) : inline();
          return marker + inner.replace(/\n/g, `\n${' '.repeat(marker.length)}`);
        }).join(rnd.chance(0.3) ? '\n\n' : '\n');
      }
      case 'quote': return (depth < 6 ? block(depth + 1) : inline()).split('\n').map((l) => `> ${l}`).join('\n');
      case 'code': {
        const fence = rnd.pick(['```', '~~~', '````']);
        const lines = Array.from({ length: 1 + rnd.int(20) }, () => `${'  '.repeat(rnd.int(3))}${word()}(${word()}) { $x = "${word()}"; } // ${word()}`);
        return `${fence}${rnd.pick(LANGUAGES)}\n${lines.join('\n')}\n${fence}`;
      }
      case 'table': {
        const cols = 1 + rnd.int(8);
        const row = () => `| ${Array.from({ length: cols }, () => inline(3)).join(' | ')} |`;
        return [row(), `|${'---|'.repeat(cols)}`, ...Array.from({ length: 1 + rnd.int(12) }, row)].join('\n');
      }
      case 'html': return rnd.pick([`<div>\n${inline()}\n</div>`, `<details><summary>${word()}</summary>\n\n${inline()}\n\n</details>`, `<!--\n${inline()}\n-->`, `<table><tr><td>${inline()}</td></tr></table>`]);
      case 'math': return `$$\n${rnd.pick(['\\sum_{i=1}^n i^2', '\\int_0^1 f', '\\begin{aligned}a&=b\\\\c&=d\\end{aligned}', '\\ce{2H2 + O2 -> 2H2O}'])}\n$$`;
      case 'refs': return `[${rnd.pick(['a', 'b', '1', word()])}]: ${rnd.pick(['http://x.y', '<a b>', 'a.png'])}${rnd.chance(0.5) ? ' "title"' : ''}`;
      case 'indented': return Array.from({ length: 1 + rnd.int(6) }, () => `    ${word()} ${word()}`).join('\n');
      case 'rule': return rnd.pick(['---', '***', '___', '- - -']);
      default: return Array.from({ length: 1 + rnd.int(4) }, () => inline()).join('\n');
    }
  };
  return fill(size, () => `${block()}\n\n`);
}

// Shapes known to be hard for Markdown parsers and the math step; searched first.
export const KNOWN_SHAPES = [
  ...['*a ', '**a ', '_a ', '__a ', '~a ', '~~a ', '[', '![', '[a](', '[a]', '<a ', '<', '`', '$', '\\$', '$a', '&#',
    '*_', '**_', '*a_', '[a][', '<!--', '<?', '](', '[]', '![](', '| ', '> ', '- ', '1. ', '\t', '    ',
    '<http://', 'www.a', 'a@', 'http://a.b/(', '%%M0%%', '\\', '``a', '[^', '[a]: b\n', '<div>', '~~~\n']
    .map((unit) => ({ kind: 'repeat', unit, sep: '' })),
  { kind: 'repeat', unit: '*a', sep: '\n' },
  { kind: 'repeat', unit: '- ', sep: '\n' },
  { kind: 'repeat', unit: '| a ', sep: '' },
  { kind: 'nest', open: '[', core: 'a', close: '](b)', depth: 1000, sep: '\n\n' },
  { kind: 'nest', open: '> ', core: 'q', close: '', depth: 1500, sep: '\n' },
  { kind: 'nest', open: '- ', core: 'i', close: '', depth: 2000, sep: '\n' },
  { kind: 'nest', open: '*', core: 'a', close: '*', depth: 2000, sep: ' ' },
  { kind: 'nest', open: '<span>', core: 'a', close: '</span>', depth: 2000, sep: '\n\n' },
  { kind: 'nest', open: '{', core: 'x', close: '}', depth: 1000, sep: '$ $' },
  { kind: 'nest', open: '\\frac{', core: 'x', close: '}{a}', depth: 200, sep: '$ $' },
  { kind: 'ramp', step: '`', core: 'a ', period: 40 },
  { kind: 'ramp', step: '$', core: 'a ', period: 7 },
  { kind: 'ramp', step: '*', core: 'a ', period: 300 },
  { kind: 'ramp', step: ' ', core: '- a\n', period: 2000 },
  { kind: 'ramp', step: '>', core: ' a\n', period: 1500 },
];
