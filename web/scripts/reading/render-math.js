// Typesets the formulas cut out by extractMath and puts them back in place of their
// placeholders.
import katex from 'katex';
import 'katex/contrib/mhchem';
import { escapeHtml } from '../shell/helpers.js';

// Parse errors come back as KaTeX's own red error span (throwOnError false); what still
// throws (mhchem's internal failures) is shown as the source in the error colour.
export function typesetFormula(source, display) {
  try {
    return katex.renderToString(source, { displayMode: display, throwOnError: false, trust: true });
  } catch {
    return `<code style="color:var(--red)">${escapeHtml(source)}</code>`;
  }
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
