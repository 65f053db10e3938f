// Groups a document's top-level blocks into parts of about a given amount of text, so a
// large document can be written out and laid out a part at a time. Parts end only between
// top-level blocks, and never while raw HTML has an element open: an element opened in one
// part and closed in a later one would be closed early, and the blocks between would leave it.
import { PLACEHOLDER } from './render-math.js';

// Elements without an end tag never stay open.
const VOID_ELEMENTS = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'param',
  'source', 'track', 'wbr']);
const TAG = /<(\/?)([a-zA-Z][a-zA-Z0-9-]*)[^>]*?(\/?)>/g;

// Start tags minus end tags in a piece of raw HTML.
export function openElementBalance(html) {
  let balance = 0;
  for (const [, closing, name, selfClosing] of html.matchAll(TAG)) {
    if (closing) balance -= 1;
    else if (!selfClosing && !VOID_ELEMENTS.has(name.toLowerCase())) balance += 1;
  }
  return balance;
}

function rawHtmlBalance(token) {
  if (token.type === 'html_block') return openElementBalance(token.content);
  if (token.type !== 'inline' || !token.children) return 0;
  let balance = 0;
  for (const child of token.children) {
    if (child.type === 'html_inline') balance += openElementBalance(child.content);
  }
  return balance;
}

// What a token adds to its part: its text, and a share for the elements it stands for, so
// that thousands of nearly empty blocks do not make one part.
const TOKEN_WEIGHT = 32;

// A formula's placeholder stands for KaTeX's output, about 50 elements that are sanitised
// and laid out: measured in the page, a formula costs as much as 500 to 750 characters of
// prose. It is counted lighter, as 100, because each part costs a frame of its own too: at
// 500, 1 MB of notes dense with formulas came in 90 parts and took twice as long to lay out
// as in 25. Either way such notes come in parts that each take a short turn.
export const FORMULA_WEIGHT = 100;

function formulasIn(text) {
  return text.match(PLACEHOLDER)?.length ?? 0;
}

// Answers [start, end) token ranges covering every token; the first part aims at
// `firstSize` characters (the first screen), the others at `size`.
export function splitBlocks(tokens, { firstSize, size }) {
  const parts = [];
  let start = 0;
  let amount = 0;
  let open = 0;
  for (let i = 0; i < tokens.length; i += 1) {
    const token = tokens[i];
    amount += token.content.length + TOKEN_WEIGHT + FORMULA_WEIGHT * formulasIn(token.content);
    open = Math.max(0, open + rawHtmlBalance(token));
    const endsBlock = token.level === 0 && token.nesting !== 1;
    const wanted = parts.length === 0 ? firstSize : size;
    if (endsBlock && open === 0 && amount >= wanted && i + 1 < tokens.length) {
      parts.push([start, i + 1]);
      start = i + 1;
      amount = 0;
    }
  }
  if (start < tokens.length || parts.length === 0) parts.push([start, tokens.length]);
  return parts;
}
