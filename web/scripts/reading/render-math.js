// Typesets the formulas cut out by extractMath and puts them back in place of their
// placeholders.
import katex from 'katex';
import 'katex/contrib/mhchem';
import { escapeHtml } from '../shell/helpers.js';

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
    html = katex.renderToString(source, { displayMode: display, throwOnError: false, trust: true });
  } catch {
    return `<code style="color:var(--red)">${escapeHtml(source)}</code>`;
  }
  if (!html.startsWith(ERROR_SPAN)) return html;
  return `${html.slice(0, html.indexOf('>') + 1)}${escapeHtml(source)}</span>`;
}

const PLACEHOLDER = /%%M\d+%%/g;

// Every occurrence of a formula's placeholder gets that formula's output, in one pass over
// the HTML: replacing formula by formula rescans the growing HTML once per formula (seconds
// on a large document), and could put a later formula into an earlier one's output.
// Placeholder-like text that names no formula stays as written.
export function renderMath(html, mathList) {
  if (mathList.length === 0) return html;
  const outputs = new Map();
  for (const { k, c, d } of mathList) outputs.set(k, typesetFormula(c, d === 1));
  return html.replace(PLACEHOLDER, (placeholder) => (outputs.has(placeholder) ? outputs.get(placeholder) : placeholder));
}
