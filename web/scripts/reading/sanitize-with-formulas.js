// Sanitising a part with its formulas held out. KaTeX's output is most of a mathematical
// document's elements, and the same few formulas come back again and again; sanitised in
// place, every copy is parsed and walked node by node. Here the document's HTML is
// sanitised with a token in each formula's place, each distinct formula is sanitised once
// on its own (the same sanitiser: its output is never trusted as it is), and copies of
// those nodes replace the tokens.
//
// Each token is an empty <span> with an attribute named by a number no document can know,
// drawn once per page. KaTeX's output is one <span> too, so the parser places the token
// exactly where it places the formula (after a misnested tag, in front of a table, nowhere
// in a <select>, as text in <textarea> or an attribute), and the formula's inner markup is
// read inside its own span as it is on its own. Where that could still differ (the
// document's own SVG or MathML around it, raw text, a link around a formula with a link of
// its own, an output that is not one <span>), or when a token is lost, the answer is null
// and the caller sanitises the HTML with the formulas in place.
import { sanitizeHtmlToFragment } from './sanitize-html.js';
import { resolveImageAssets } from './resolve-image-assets.js';
import { PLACEHOLDER } from './render-math.js';
import { boundedCache } from './bounded-cache.js';
import { privateAttribute } from './private-attribute.js';

const HTML_NAMESPACE = 'http://www.w3.org/1999/xhtml';

const TOKEN_ATTRIBUTE = privateAttribute('data-f');

// Whose content the parser reads other than as body markup, or rearranges.
const NO_MARKUP_INSIDE = new Set(['textarea', 'title', 'style', 'script', 'xmp', 'iframe', 'noembed', 'noframes',
  'noscript', 'plaintext', 'template', 'select', 'option', 'optgroup', 'datalist']);

function placeIsPlain(token, hasLink) {
  for (let at = token; at && at.nodeType === 1; at = at.parentNode) {
    if (at.namespaceURI !== HTML_NAMESPACE || NO_MARKUP_INSIDE.has(at.localName)) return false;
    if (hasLink && at.localName === 'a') return false;
  }
  return true;
}

// KaTeX's output for a formula is one <span>, except where typesetting threw.
function isOneSpan(html) {
  return html.startsWith('<span');
}

function isSpanElement(node) {
  return node.nodeType === 1 && node.namespaceURI === HTML_NAMESPACE && node.localName === 'span';
}

// Formulas' HTML (each one <span> of KaTeX's) sanitised in one pass, answering each one's
// nodes; null unless the pass gave exactly one top-level <span> per formula. Each call costs
// the sanitiser a fresh document and configuration, as much as a small formula's own walk.
// Side by side, a formula changes another's nodes only if it leaves an element open or a
// formatting element to be reopened. KaTeX's output closes every element it opens; the check
// guards against that changing, though output that opens as many spans as a neighbour
// closes would pass it (what comes out is sanitised either way).
export function sanitizeFormulasTogether(htmls) {
  const together = sanitizeHtmlToFragment(htmls.join(''));
  const nodes = [...together.childNodes];
  if (nodes.length !== htmls.length || !nodes.every(isSpanElement)) return null;
  return nodes.map((node) => {
    const fragment = node.ownerDocument.createDocumentFragment();
    fragment.append(node);
    return fragment;
  });
}

// Sanitised formulas are kept from render to render too, by their HTML with images
// resolved (the same HTML sanitises to the same nodes): a document shown again, or after
// the source view, sanitises only the formulas it has not shown before. Weighed by their
// HTML's length: 150 KB of notes dense with formulas make about 3 million characters and
// 80,000 elements. Forgotten once no document is open.
const KEPT_FORMULA_CHARACTERS = 4_000_000;
const keptFormulas = boundedCache(KEPT_FORMULA_CHARACTERS, (resolved) => resolved.length);

export function forgetFormulaNodes() {
  keptFormulas.clear();
}

// A link is judged by KaTeX's markup: the parser rearranges links before anything is sanitised.
function keepNodes(html, resolved, fragment) {
  const nodes = { fragment, isOneSpan: isOneSpan(html), hasLink: /<a[\s>]/i.test(html) };
  keptFormulas.set(resolved, nodes);
  return nodes;
}

// One formula's sanitised nodes on their own, for a formula typeset after its part was
// written; kept like those of a render.
export function formulaFragment(html) {
  const resolved = resolveImageAssets(html);
  const nodes = keptFormulas.get(resolved) ?? keepNodes(html, resolved, sanitizeHtmlToFragment(resolved));
  return nodes.fragment.cloneNode(true);
}

// One formula's sanitised nodes, made once and copied for each use.
// `prepare(placeholders)` makes those not made yet in one pass where it can.
export function formulaNodes(formulas) {
  // This render's own, which the bounded cache may let go before the render ends.
  const made = new Map();
  const resolvedHtml = new Map();
  const resolved = (html) => {
    let text = resolvedHtml.get(html);
    if (text === undefined) {
      text = resolveImageAssets(html);
      resolvedHtml.set(html, text);
    }
    return text;
  };
  const known = (html) => {
    const key = resolved(html);
    const nodes = made.get(key) ?? keptFormulas.get(key);
    if (nodes) made.set(key, nodes);
    return nodes;
  };
  const keep = (html, fragment) => {
    const nodes = keepNodes(html, resolved(html), fragment);
    made.set(resolved(html), nodes);
    return nodes;
  };
  const nodesFor = (placeholder) => {
    const html = formulas.outputFor(placeholder);
    return known(html) || keep(html, sanitizeHtmlToFragment(resolved(html)));
  };
  nodesFor.prepare = (placeholders) => {
    const htmls = [...new Set(placeholders.map((p) => formulas.outputFor(p)))]
      .filter((html) => isOneSpan(html) && !known(html));
    if (htmls.length < 2) return;
    const fragments = sanitizeFormulasTogether(htmls.map(resolved));
    if (fragments) htmls.forEach((html, i) => keep(html, fragments[i]));
  };
  return nodesFor;
}

// The part's HTML sanitised with a token for each formula: { fragment, placed }, placed
// being the formulas' placeholders in token order. `prepare` is applied to the HTML once
// the tokens are in (image look-up). Formulas in `typesetHere` (a Set) are typeset in place
// instead, as renderMath would.
export function sanitizeHoldingFormulas(html, formulas, prepare = (text) => text, typesetHere = null) {
  const placed = [];
  const tokenised = html.replace(PLACEHOLDER, (placeholder) => {
    if (!formulas.has(placeholder)) return placeholder;
    if (typesetHere?.has(placeholder)) return formulas.outputFor(placeholder);
    placed.push(placeholder);
    return `<span ${TOKEN_ATTRIBUTE}="${placed.length - 1}"></span>`;
  });
  return { fragment: sanitizeHtmlToFragment(prepare(tokenised)), placed };
}

// A formula left to be typeset later waits for it in a plain place, outside any link if its
// own may hold one, and outside headings, whose text the outline reads.
function canWait(token, mayLink) {
  return placeIsPlain(token, mayLink) && !token.closest('h1, h2, h3, h4, h5, h6');
}

// Each formula's token in index order (undefined where the parser made none: in an attribute,
// a comment, raw text), or null when they cannot be told apart (an index twice, or with content).
function tokensByIndex(fragment, placed) {
  const inOrder = new Array(placed.length);
  for (const token of fragment.querySelectorAll(`span[${TOKEN_ATTRIBUTE}]`)) {
    const index = Number(token.getAttribute(TOKEN_ATTRIBUTE));
    if (!(index >= 0 && index < placed.length) || inOrder[index] || token.hasChildNodes()) return null;
    inOrder[index] = token;
  }
  return inOrder;
}

// The held formulas put in, from nodesFor (formulaNodes); null where that would not give
// the nodes of sanitising with them in place: a formula's token missing or not in a plain
// place, or its output not one <span>. Those formulas are added to `misplaced` (a Set), if
// given: held out again with them typeset in place, the others may still be put back.
// With `later` ({ now(placeholder), mayLink(placeholder), element(placeholder) }), the formulas
// later.now turns down wait, where they can, as later.element gives them.
export function putFormulasBack({ fragment, placed }, nodesFor, later = null, misplaced = null) {
  if (placed.length === 0) return fragment;
  const tokens = tokensByIndex(fragment, placed);
  if (!tokens) return null;
  const waiting = placed.map((placeholder, index) => Boolean(later && tokens[index] && !later.now(placeholder)
    && canWait(tokens[index], later.mayLink(placeholder))));
  nodesFor.prepare(placed.filter((placeholder, index) => !waiting[index]));
  const failing = placed.filter((placeholder, index) => {
    if (waiting[index]) return false;
    const nodes = nodesFor(placeholder);
    return !tokens[index] || !nodes.isOneSpan || !placeIsPlain(tokens[index], nodes.hasLink);
  });
  if (failing.length > 0) {
    failing.forEach((placeholder) => misplaced?.add(placeholder));
    return null;
  }
  tokens.forEach((token, index) => token.replaceWith(waiting[index]
    ? later.element(placed[index])
    : nodesFor(placed[index]).fragment.cloneNode(true)));
  return fragment;
}
