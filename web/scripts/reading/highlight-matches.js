// Wraps every match of a pattern in the text of a subtree in <mark class="s">.
// Matches never cross node boundaries.
import { isPendingFormula } from './pending-formulas.js';

const SKIPPED_TAGS = new Set(['SCRIPT', 'STYLE', 'MARK', 'IMG']);
const HTML_NAMESPACE = 'http://www.w3.org/1999/xhtml';

// SVG and MathML are skipped as well: an HTML <mark> inside them is not drawn, so the
// matched text would vanish. A formula still waiting to be typeset is skipped like a typeset one.
function isSkipped(element) {
  return SKIPPED_TAGS.has(element.tagName)
    || element.classList.contains('katex')
    || isPendingFormula(element)
    || element.namespaceURI !== HTML_NAMESPACE;
}

function markText(textNode, pattern) {
  const text = textNode.data;
  if (text.trim() === '') return;
  const global = new RegExp(pattern.source, pattern.flags.includes('g') ? pattern.flags : `${pattern.flags}g`);
  const matches = [...text.matchAll(global)].filter((m) => m[0] !== '');
  if (matches.length === 0) return;
  const doc = textNode.ownerDocument;
  const pieces = doc.createDocumentFragment();
  let at = 0;
  for (const match of matches) {
    if (match.index > at) pieces.append(text.slice(at, match.index));
    const mark = doc.createElement('mark');
    mark.className = 's';
    mark.textContent = match[0];
    pieces.append(mark);
    at = match.index + match[0].length;
  }
  if (at < text.length) pieces.append(text.slice(at));
  textNode.replaceWith(pieces);
}

export function highlightMatches(node, pattern) {
  if (node.nodeType === 3) {
    markText(node, pattern);
    return;
  }
  if (node.nodeType !== 1 || isSkipped(node)) return;
  // A copy: marking replaces children while we walk them.
  for (const child of [...node.childNodes]) highlightMatches(child, pattern);
}
