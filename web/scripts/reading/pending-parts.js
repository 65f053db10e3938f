// Laying out a large document costs the engine about as much as rendering it. Its parts past
// the first are therefore written inside a wrapper that the engine lays out only once it is
// on screen (content-visibility in reading.css; in the reading area they are not even styled
// until reached, see held-parts.js), sized until then by an estimate. Once the
// whole document is in, the wrappers are taken away one a frame from the top, so the article
// ends exactly as if it had been written at once: same elements, margins and heights.
export const PENDING_PART_CLASS = 'pending-part';

export function pendingPart(nodes) {
  const part = document.createElement('div');
  part.className = PENDING_PART_CLASS;
  part.append(nodes);
  return part;
}

export function pendingParts(root) {
  return [...root.querySelectorAll(`:scope > .${PENDING_PART_CLASS}`)];
}

export function isInPendingPart(node) {
  return node.closest(`.${PENDING_PART_CLASS}`) !== null;
}

// Sizes a freshly written wrapper by its amount of text at the article's rate so far. (Its
// margins are left as they are: reading a block's margin here would lay the part out, the
// very cost the wrapper saves. Until it is taken away, the gap at its edges may differ.)
export function sizePendingPart(part, pixelsPerCharacter) {
  part.style.setProperty('--part-height', `${Math.max(1, Math.round(part.textContent.length * pixelsPerCharacter))}px`);
}

// Takes the wrapper away, its blocks staying where they are. A part wholly above the visible
// area changes the height above what is shown: the scroll position follows, so the reader's
// place stays put (the engine does no scroll anchoring of its own).
export function unwrapPendingPart(part, scroller) {
  const article = part.parentElement;
  const next = part.nextElementSibling;
  const edge = () => (next ? next.getBoundingClientRect().top : article.getBoundingClientRect().bottom);
  const above = scroller && part.getBoundingClientRect().bottom <= scroller.getBoundingClientRect().top;
  const before = above ? edge() : 0;
  const selection = selectionAround(part);
  // Moved through a fragment, not a Range: a live Range stays in the document until it is
  // collected, and the engine then counts siblings for it on every later insertion.
  const blocks = document.createDocumentFragment();
  while (part.firstChild) blocks.append(part.firstChild);
  part.replaceWith(blocks);
  selection?.restore();
  if (above) scroller.scrollTop += edge() - before;
}

// The engine keeps a selection's ends as they are while nodes move: an end inside the part
// goes to where the part was as its nodes leave it, and an end given as an offset among the
// article's blocks stays at that offset as blocks come in before it. Either way a selection
// reaching into a part would shrink as the part is taken away. Its ends are held as nodes
// (an end between blocks, as the block it comes before) and put back after the move.
function selectionAround(part) {
  const selection = document.getSelection();
  if (!selection || selection.rangeCount === 0 || selection.isCollapsed) return null;
  const article = part.parentNode;
  const { anchorNode, anchorOffset, focusNode, focusOffset } = selection;
  const moves = (node) => node === article || part.contains(node);
  if (!moves(anchorNode) && !moves(focusNode)) return null;
  const keep = (node, offset) => {
    if (node === part) return { before: part.childNodes[offset] ?? part.nextSibling };
    if (node !== article) return { node, offset };
    const child = article.childNodes[offset] ?? null;
    return { before: child === part ? (part.firstChild ?? part.nextSibling) : child };
  };
  const ends = [keep(anchorNode, anchorOffset), keep(focusNode, focusOffset)];
  const place = (end) => {
    if (end.node) return [end.node, end.offset];
    return [article, end.before ? [...article.childNodes].indexOf(end.before) : article.childNodes.length];
  };
  return {
    restore() {
      const [anchor, focus] = ends.map(place);
      if (anchor[0].isConnected && focus[0].isConnected && anchor[1] >= 0 && focus[1] >= 0) {
        selection.setBaseAndExtent(anchor[0], anchor[1], focus[0], focus[1]);
      }
    },
  };
}
