// Bold and italic nested hundreds deep, as raw HTML that opens <b> after <b> and never closes
// one makes: every line of the text after them holds a box for each, and the engine took
// seconds to lay out 150 KB of it. Past a depth at which another level changes nothing on
// screen, the extra levels are taken away and their contents kept in place.
//
// A <b> is drawn "bolder" than its parent: three levels reach the heaviest weight, and any
// further <b> inside is drawn as it is. <strong>, <i> and <em> are drawn the same at any
// depth. An element with attributes (a style, a class) may draw otherwise, so it is kept, and
// ends the run of levels it is in.
const FORMATTING = ['b', 'strong', 'i', 'em'];

// Levels kept: well past the three that change a <b>'s weight, and deeper than documents nest
// these (the parser's own emphasis nests a few levels at most).
export const FORMATTING_DEPTH = 8;

const chainOf = (tag) => Array(FORMATTING_DEPTH + 1).fill(tag).join('>');
const TOO_DEEP = FORMATTING.map(chainOf).join(',');

function isBare(element) {
  return element.attributes.length === 0;
}

// Whether `element` and the FORMATTING_DEPTH elements above it are all bare, of its own kind.
function isPastDepth(element) {
  let at = element;
  for (let level = 0; level <= FORMATTING_DEPTH; level += 1) {
    if (!at || at.localName !== element.localName || !isBare(at)) return false;
    at = at.parentElement;
  }
  return true;
}

// Takes away, under `root`, the levels of bare formatting elements past FORMATTING_DEPTH.
export function flattenDeepFormatting(root) {
  const deep = [...root.querySelectorAll(TOO_DEEP)].filter(isPastDepth);
  for (const element of deep) {
    const contents = element.ownerDocument.createDocumentFragment();
    while (element.firstChild) contents.append(element.firstChild);
    element.replaceWith(contents);
  }
}
