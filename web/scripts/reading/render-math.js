// Typesets the formulas cut out by extractMath and puts them back in place of their
// placeholders.
import katex from 'katex';
import 'katex/contrib/mhchem';
import { escapeHtml } from '../shell/helpers.js';
import { boundedCache } from './bounded-cache.js';

const ERROR_SPAN = '<span class="katex-error"';

// Lenient mode (throwOnError false) keeps unknown commands typeset in red inside the
// formula; a parse error comes back as KaTeX's red error span. That span's text is the
// source run through KaTeX's symbol table, which turns a source holding î, ï, í or ì into
// "undefined", so the text is put back from the source itself; the opening tag, with the
// error message as its title, stays KaTeX's own. What still throws (mhchem's internal
// failures) is shown as the source in the error colour.
export function typesetFormula(source, display) {
  let html;
  try {
    html = katex.renderToString(source, { displayMode: display, throwOnError: false, trust: true, strict: 'ignore' });
  } catch {
    return `<code style="color:var(--red)">${escapeHtml(source)}</code>`;
  }
  if (!html.startsWith(ERROR_SPAN)) return html;
  return `${html.slice(0, html.indexOf('>') + 1)}${escapeHtml(source)}</span>`;
}

// A global pattern: users call it through replace, which starts over at 0 each time.
const PLACEHOLDER = /%%M\d+%%/g;

// Every occurrence of a formula's placeholder gets that formula's output, in one pass over
// the HTML: replacing formula by formula rescans the growing HTML once per formula (seconds
// on a large document), and could put a later formula into an earlier one's output.
// Placeholder-like text that names no formula stays as written.
export function renderMath(html, mathList) {
  return mathTypesetter(mathList)(html);
}

// KaTeX's output depends on nothing but a formula's source and mode: the options are fixed
// and a macro defined in one formula reaches no other. So outputs are kept from render to
// render, and a keystroke's preview or a document shown again typesets only the formulas it
// has not seen. 150 KB of notes dense with formulas make about 3 million characters of
// output; the least recently used go first.
const TYPESET_CACHE_CHARACTERS = 8_000_000;
const typesetOutputs = boundedCache(TYPESET_CACHE_CHARACTERS, (key, html) => key.length + html.length);

export function forgetTypesetFormulas() {
  typesetOutputs.clear();
}

const formulaKey = (source, display) => (display ? `D${source}` : `I${source}`);

// One formula's output, from the kept ones where it is there.
export function typesetOutput(source, display) {
  const key = formulaKey(source, display);
  return typesetOutputs.get(key) ?? typesetOutputs.set(key, typesetFormula(source, display));
}

// The formulas of one render, each typeset once: a formula written again (same source, same
// mode) gets the output of its first writing, as KaTeX would give the same HTML anyway. The
// render holds its own outputs, which the bounded cache may let go of before it ends (a
// part of hostile formulas makes 20 million characters), and asks for each several times.
// typeset(html) puts them in place of their placeholders; outputFor(placeholder) answers
// one formula's HTML; has(placeholder) tells a formula's placeholder from look-alike text;
// sourceOf(placeholder) answers { source, display }.
export function formulaSet(mathList) {
  const formulas = new Map(mathList.map((formula) => [formula.k, formula]));
  const outputs = new Map();
  const outputFor = (placeholder) => {
    const { c, d } = formulas.get(placeholder);
    const key = formulaKey(c, d === 1);
    let html = outputs.get(key);
    if (html === undefined) {
      html = typesetOutput(c, d === 1);
      outputs.set(key, html);
    }
    return html;
  };
  const sourceOf = (placeholder) => {
    const { c, d } = formulas.get(placeholder);
    return { source: c, display: d === 1 };
  };
  const has = (placeholder) => formulas.has(placeholder);
  const typeset = (html) => {
    if (formulas.size === 0) return html;
    return html.replace(PLACEHOLDER, (placeholder) => (has(placeholder) ? outputFor(placeholder) : placeholder));
  };
  return { size: formulas.size, has, outputFor, sourceOf, typeset };
}

// renderMath for a document written out in parts: each formula is typeset once, when its
// placeholder first turns up.
export function mathTypesetter(mathList) {
  return formulaSet(mathList).typeset;
}

export { PLACEHOLDER };
