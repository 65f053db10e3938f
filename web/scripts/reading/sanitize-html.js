// The last step of rendering: whatever could run script is removed, everything else of
// the document's HTML and of KaTeX's HTML, MathML and SVG output is kept.
import createDOMPurify from 'dompurify';
import { flattenDeepFormatting } from './deep-formatting.js';

// Old engines ran script from style sheets; such styles have no use in a document.
const SCRIPT_IN_CSS = /expression\s*\(|javascript\s*:|vbscript\s*:|-moz-binding|behavior\s*:/i;

// CSS escapes and comments could hide the words above ("java\73 cript:", "expr/**/ession").
// Most styles (all of KaTeX's) hold neither and are tested as written.
function cssCanRunScript(css) {
  if (!css.includes('\\') && !css.includes('/*')) return SCRIPT_IN_CSS.test(css);
  const plain = css
    .replace(/\/\*[\s\S]*?(\*\/|$)/g, '')
    .replace(/\\([0-9a-f]{1,6})\s?/gi, (_m, hex) => {
      const code = Number.parseInt(hex, 16);
      return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : '';
    })
    .replace(/\\(.)/g, '$1');
  return SCRIPT_IN_CSS.test(plain);
}

// KaTeX's MathML wraps every formula in <semantics> with its TeX source in an <annotation>.
const CONFIG = {
  ADD_TAGS: ['semantics', 'annotation'],
  // Heading ids such as "title" or "images" name document properties; the default clobbering
  // check would drop them. The hook below keeps that check where clobbering is possible.
  SANITIZE_DOM: false,
  // A document that starts with raw <style> would otherwise lose it to the parsed <head>.
  FORCE_BODY: true,
};

// The same test as the default clobbering check: a value naming a member of the document or
// of a form element.
function clobberTest(window) {
  const form = window.document.createElement('form');
  return (value) => value in window.document || value in form;
}

// A name attribute puts the element on the document object; a named image is put there by
// its id as well.
function isNamedProperty(node, tag, name) {
  return name === 'name' || (name === 'id' && tag === 'img' && node.hasAttribute('name'));
}

const TEXT_NODE = 3;

function installHooks(purifier, window) {
  const clobbers = clobberTest(window);
  // Text left beside text where a node between them went (an unwrapped tag, a removed
  // element) is joined to it as the walk reaches it: WebKit's cost for each later removal
  // grows with the run of text nodes beside it, and joined, the run stays one node. The
  // HTML is the same.
  purifier.addHook('beforeSanitizeElements', (node) => {
    if (node.nodeType !== TEXT_NODE) return;
    const before = node.previousSibling;
    if (before === null || before.nodeType !== TEXT_NODE) return;
    before.appendData(node.data);
    node.remove();
  });
  purifier.addHook('uponSanitizeElement', (node, data) => {
    if (data.tagName === 'style' && cssCanRunScript(node.textContent || '')) node.textContent = '';
  });
  // Called for every attribute: the element's name is read only for the attributes that need it.
  purifier.addHook('uponSanitizeAttribute', (node, data) => {
    const name = data.attrName;
    if (name === 'style') {
      if (cssCanRunScript(data.attrValue)) data.keepAttr = false;
    } else if (name === 'src') {
      // Object URLs made by the page for opened images; the default URL check knows no "blob:".
      if (node.nodeName.toLowerCase() === 'img' && /^blob:/i.test(data.attrValue)) data.forceKeepAttr = true;
    } else if (name === 'name' || name === 'id') {
      if (isNamedProperty(node, node.nodeName.toLowerCase(), name) && clobbers(data.attrValue)) data.keepAttr = false;
    }
  });
}

let purifier = null;
let purifierWindow = null;

// Made on first use for the current window, so the module also works under a test DOM.
function currentPurifier() {
  const win = globalThis.window;
  if (!purifier || purifierWindow !== win) {
    purifier = createDOMPurify(win);
    purifierWindow = win;
    installHooks(purifier, win);
  }
  return purifier;
}

// Cleaned, then formatting nested past any visible effect flattened (deep-formatting.js).
const DOM_CONFIG = { ...CONFIG, RETURN_DOM: true };

export function sanitizeHtml(html) {
  const body = currentPurifier().sanitize(html, DOM_CONFIG);
  flattenDeepFormatting(body);
  return body.innerHTML;
}

const FRAGMENT_CONFIG = { ...CONFIG, RETURN_DOM_FRAGMENT: true };

// The same sanitising, answering the cleaned nodes themselves: writing them into the page
// saves turning them back into HTML and parsing that again. The nodes belong to an inert
// document until they are inserted.
export function sanitizeHtmlToFragment(html) {
  const fragment = currentPurifier().sanitize(html, FRAGMENT_CONFIG);
  flattenDeepFormatting(fragment);
  return fragment;
}
