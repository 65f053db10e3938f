// Formulas are cut out of the raw text before Markdown parsing, so the parser never
// mangles TeX (underscores, asterisks, backslashes). Code blocks and code spans are left
// exactly as written: "$" there is a shell variable or a price, not math. A formula never
// reaches into code or out of it.
//
// Outside code the rules are those of two regular expressions, applied in this order so
// that "$$" pairs are never read as two inline delimiters:
//   display  /\$\$([\s\S]*?)\$\$/g
//   inline   /(?<!\$)\$(?!\$)((?:[^$\\]|\\.)+?)\$(?!\$)/g
// except that an inline formula never holds a display one: "costs $5 and $$x^2$$, not $3"
// would otherwise take "5 and $$x^2$$, not" as one inline formula, and the display formula
// was lost inside it. They are carried out by hand because a regex engine retries the inline pattern at every
// "$" of a run like "\$\$\$…" and reads the rest of the text each time; the scanners below
// give the same matches in one pass (see findInline).
import { findCodeRegions } from './code-regions.js';

export function placeholderFor(n) {
  return `%%M${n}%%`;
}

export function extractMath(text) {
  const source = String(text);
  const m = [];
  if (!source.includes('$')) return { md: source, m };

  const take = (formula, display) => {
    const k = placeholderFor(m.length);
    m.push({ k, c: formula.trim(), d: display ? 1 : 0 });
    return k;
  };
  // Prose and code alternate: even pieces are prose, odd ones code.
  const pieces = [];
  const regions = findCodeRegions(source);
  let at = 0;
  for (let r = 0; r < regions.length; r += 2) {
    pieces.push(source.slice(at, regions[r]), source.slice(regions[r], regions[r + 1]));
    at = regions[r + 1];
  }
  pieces.push(source.slice(at));

  const shown = [];
  for (let p = 0; p < pieces.length; p += 2) {
    shown[p] = replaceDisplay(pieces[p], take);
    pieces[p] = shown[p].text;
  }
  for (let p = 0; p < pieces.length; p += 2) pieces[p] = replaceInline(pieces[p], take, shown[p].placed);
  return { md: pieces.join(''), m };
}

// The prose with its display formulas' placeholders in, and where they stand in it: a list
// of [start, end) pairs in order.
function replaceDisplay(prose, take) {
  const placed = [];
  let out = '';
  let copied = 0;
  let open = prose.indexOf('$$');
  while (open !== -1) {
    const close = prose.indexOf('$$', open + 2);
    if (close === -1) break;
    out += prose.slice(copied, open);
    const placeholder = take(prose.slice(open + 2, close), true);
    placed.push([out.length, out.length + placeholder.length]);
    out += placeholder;
    copied = close + 2;
    open = prose.indexOf('$$', copied);
  }
  return { text: copied === 0 ? prose : out + prose.slice(copied), placed };
}

function replaceInline(prose, take, displays) {
  let out = '';
  let copied = 0;
  let from = 0;
  let next = 0;
  for (;;) {
    const open = prose.indexOf('$', from);
    if (open === -1) break;
    while (next < displays.length && displays[next][1] <= open) next += 1;
    const found = findInline(prose, open, displays[next]);
    if (found.close === -1) {
      from = found.resume;
      continue;
    }
    out += prose.slice(copied, open) + take(prose.slice(open + 1, found.close), false);
    copied = found.close + 1;
    from = copied;
  }
  return copied === 0 ? prose : out + prose.slice(copied);
}

// The inline pattern tried at the "$" at `open`: its closing "$" (or -1) and, after a
// miss, where the next try may start. A try reads pairs "\x" and other characters up to
// the first bare "$". Every "$" it passes on the way is the second half of a "\$" pair,
// so a try starting there reads the very same characters from the next one on and misses
// at the same place: the search resumes where the miss happened, not one character on.
// A try that reaches `display` (the next display formula's placeholder, [start, end))
// misses there, and the search resumes after it.
function findInline(prose, open, display = [Infinity, Infinity]) {
  const n = prose.length;
  if (prose[open - 1] === '$' || open + 1 >= n || prose[open + 1] === '$') {
    return { close: -1, resume: open + 1 };
  }
  const [barrier, after] = display;
  let i = open + 1;
  while (i < n) {
    if (i >= barrier) return { close: -1, resume: after };
    const c = prose[i];
    if (c === '$') {
      return prose[i + 1] === '$' ? { close: -1, resume: i } : { close: i, resume: i + 1 };
    }
    if (c === '\\') {
      if (i + 1 >= n || isLineTerminator(prose[i + 1])) return { close: -1, resume: i };
      i += 2;
    } else {
      i += 1;
    }
  }
  return { close: -1, resume: n };
}

// What "." in a regular expression does not match.
function isLineTerminator(c) {
  return c === '\n' || c === '\r' || c === '\u2028' || c === '\u2029';
}
