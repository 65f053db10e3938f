// Highlighted code kept out of sanitising. The highlighter's output for a block is its
// escaped text in <span class="…"> elements, thousands of them in a large document, each
// walked by the sanitiser to no effect. A block is held only if its output is exactly
// that: spans with nothing but a plain class, and text. Anything else stays in the HTML
// and is sanitised as usual. Held blocks are parsed in a document that runs and loads
// nothing, and checked again as nodes.
// A held block is written as an empty token span inside its <code>; after sanitising,
// the parsed nodes take the token's place. Inside <code>, the parser reads the spans and
// text the same as on their own.

import { privateAttribute } from './private-attribute.js';

const HTML_NAMESPACE = 'http://www.w3.org/1999/xhtml';
const TOKEN_ATTRIBUTE = privateAttribute('data-c');
const PLAIN_CLASS = /^[\w -]*$/;

// Made on first use for the current window, so the module also works under a test DOM.
let holderWindow = null;
let inertHolder = null;
function holder() {
  if (!inertHolder || holderWindow !== globalThis.window) {
    inertHolder = globalThis.document.implementation.createHTMLDocument('').createElement('div');
    holderWindow = globalThis.window;
  }
  return inertHolder;
}

function isPlainSpan(element) {
  if (element.localName !== 'span' || element.namespaceURI !== HTML_NAMESPACE) return false;
  const { attributes } = element;
  if (attributes.length === 0) return true;
  return attributes.length === 1 && attributes[0].name === 'class' && PLAIN_CLASS.test(attributes[0].value);
}

function holdsComment(root) {
  return root.ownerDocument.createTreeWalker(root, 128 /* NodeFilter.SHOW_COMMENT */).nextNode() !== null;
}

const TAG = /<(\/?)([^>]*)>/g;
const OPEN_TAG = /^span(?: class="[\w -]*")?$/;

// Read from the text alone, so that no block is parsed twice: tags are only <span> with at
// most a plain class, and </span>, balanced; no other "<" (text is escaped). The nodes,
// parsed in one go for a whole part, are checked again before use.
export function isPlainHighlight(html) {
  let depth = 0;
  let tags = 0;
  for (const [, close, inside] of html.matchAll(TAG)) {
    tags += 1;
    if (close) {
      if (inside !== 'span' || depth === 0) return false;
      depth -= 1;
    } else {
      if (!OPEN_TAG.test(inside)) return false;
      depth += 1;
    }
  }
  return depth === 0 && (html.match(/</g) || []).length === tags;
}

// The blocks' HTML as nodes, one fragment each, or null unless every block is plain spans
// and text only.
export function plainHighlightNodes(blocks) {
  const parsed = holder();
  parsed.innerHTML = blocks.map((html) => `<code>${html}</code>`).join('');
  const codes = parsed.children;
  let plain = codes.length === blocks.length && !holdsComment(parsed);
  for (const element of parsed.getElementsByTagName('*')) {
    if (!plain) break;
    plain = element.localName === 'code' ? element.parentNode === parsed : isPlainSpan(element);
  }
  if (!plain) {
    parsed.textContent = '';
    return null;
  }
  return Array.from(codes, (code) => {
    const nodes = parsed.ownerDocument.createDocumentFragment();
    nodes.append(...code.childNodes);
    return nodes;
  });
}

// One part's held blocks: hold(html) is codeBlockHtml's `hold`; putBack(fragment) puts
// them in after sanitising and answers false (the fragment then unusable) unless every
// token is there once, right inside a <code> of a plain place.
export function codeHolder() {
  const held = [];
  return {
    get size() { return held.length; },
    hold(html) {
      if (!html.includes('<') || !isPlainHighlight(html)) return html;
      held.push(html);
      return `<span ${TOKEN_ATTRIBUTE}="${held.length - 1}"></span>`;
    },
    putBack(fragment) {
      if (held.length === 0) return true;
      const nodes = plainHighlightNodes(held);
      if (!nodes) return false;
      const tokens = fragment.querySelectorAll(`span[${TOKEN_ATTRIBUTE}]`);
      if (tokens.length !== held.length) return false;
      const inOrder = new Array(held.length);
      for (const token of tokens) {
        const index = Number(token.getAttribute(TOKEN_ATTRIBUTE));
        const parent = token.parentNode;
        if (!(index >= 0 && index < held.length) || inOrder[index] || token.hasChildNodes()
          || parent.nodeType !== 1 || parent.localName !== 'code' || parent.namespaceURI !== HTML_NAMESPACE) return false;
        inOrder[index] = token;
      }
      inOrder.forEach((token, index) => token.replaceWith(nodes[index]));
      return true;
    },
  };
}
