// The page's one Markdown renderer: reading area, split preview and exports all use it.
// Steps, always in this order: cut out math, parse, typeset, resolve images, sanitise.
import { parseMarkdown, parseMarkdownBlocks, renderMarkdownBlocks } from './markdown-renderer.js';
import { extractMath } from './extract-math.js';
import { forgetTypesetFormulas, formulaSet, renderMath } from './render-math.js';
import { resolveImageAssets } from './resolve-image-assets.js';
import { sanitizeHtml, sanitizeHtmlToFragment } from './sanitize-html.js';
import { forgetFormulaNodes, formulaNodes, putFormulasBack, sanitizeHoldingFormulas } from './sanitize-with-formulas.js';
import { codeHolder } from './held-code.js';
import { timedStep } from './render-timing.js';
import { FORMULA_WEIGHT, splitBlocks } from './block-parts.js';
import { formulasLater } from './pending-formulas.js';

function unsanitized(html, typeset) {
  const typesetHtml = timedStep('math', () => typeset(html));
  return timedStep('images', () => resolveImageAssets(typesetHtml));
}

function sanitized(html) {
  return timedStep('sanitize', () => sanitizeHtml(html));
}

function finish(html, typeset) {
  return sanitized(unsanitized(html, typeset));
}

// `highlightLater`: see parseMarkdown; the reading area, the split preview and the exports
// ask for it and colour the blocks afterwards (background-highlight.js).
export function renderMarkdown(text, { highlightLater = false } = {}) {
  const { md, m } = timedStep('extract-math', () => extractMath(text));
  const parsed = timedStep('parse', () => parseMarkdown(md, { highlightLater }));
  return finish(parsed, formulaSet(m).typeset);
}

// Part sizes in characters of text: a first screen, then enough to keep each turn short.
export const FIRST_PART_SIZE = 8000;
export const PART_SIZE = 128000;

// renderMarkdown a part at a time: parts.length parts, parts.html(i) the HTML of part i.
// Joined, the parts are the HTML renderMarkdown answers, up to white space between blocks.
// parts.fragment(i) is part i as the nodes that HTML stands for, ready to be inserted.
// parts.amount is the document's size as parts are measured: its text, formulas weighed more.
// parts.unsanitized(i) is part i's HTML before sanitising, and parts.sanitize(that) its
// HTML: sanitising is most of a part's cost, and the same HTML before gives the same after,
// so a writer that kept a part can tell it unchanged without sanitising it again.
// With `typesetNow` (characters), fragments hold typeset formulas up to about that much
// output, and the formulas after wait to be typeset (pending-formulas.js).
export function renderMarkdownInParts(text, {
  highlightLater = false, firstSize = FIRST_PART_SIZE, size = PART_SIZE, typesetNow = Infinity,
} = {}) {
  const { md, m } = timedStep('extract-math', () => extractMath(text));
  const { tokens, env } = timedStep('parse', () => parseMarkdownBlocks(md, { highlightLater }));
  const ranges = splitBlocks(tokens, { firstSize, size });
  const formulas = formulaSet(m);
  const nodesFor = formulaNodes(formulas);
  const later = typesetNow === Infinity ? null : formulasLater(formulas, typesetNow);
  const parsedPart = (i, options) => {
    const [start, end] = ranges[i];
    return timedStep('parse', () => renderMarkdownBlocks(tokens.slice(start, end), env, options));
  };
  return {
    length: ranges.length,
    amount: md.length + FORMULA_WEIGHT * m.length,
    html: (i) => finish(parsedPart(i), formulas.typeset),
    unsanitized: (i) => unsanitized(parsedPart(i), formulas.typeset),
    sanitize: sanitized,
    // Formulas and highlighted code are put in after sanitising where that gives the same
    // nodes (see sanitize-with-formulas.js, held-code.js); otherwise the part is written
    // again and sanitised with them in place.
    fragment(i) {
      const code = codeHolder();
      const parsed = parsedPart(i, { holdHighlighted: code.hold });
      const holdOut = (typesetHere, misplaced) => {
        const held = timedStep('sanitize', () => sanitizeHoldingFormulas(parsed, formulas, resolveImageAssets, typesetHere));
        return timedStep('math', () => putFormulasBack(held, nodesFor, later, misplaced));
      };
      const misplaced = new Set();
      let nodes = holdOut(null, misplaced);
      // Formulas where no token can stand in for them (an image's text, a comment) are
      // typeset in place, and the others held out again.
      if (!nodes && misplaced.size > 0) nodes = holdOut(misplaced);
      if (nodes && timedStep('sanitize', () => code.putBack(nodes))) return nodes;
      const resolved = unsanitized(code.size ? parsedPart(i) : parsed, formulas.typeset);
      return timedStep('sanitize', () => sanitizeHtmlToFragment(resolved));
    },
  };
}

// Formulas are kept typeset and sanitised from render to render (render-math.js,
// sanitize-with-formulas.js); once no document is open, nothing is left to show them again.
export function forgetKeptFormulas() {
  forgetTypesetFormulas();
  forgetFormulaNodes();
}

export { extractMath, renderMath, resolveImageAssets };
