// Laying out a large document costs the engine about as much as rendering it. Its parts past
// the first are therefore written inside a wrapper that the engine lays out only once it is
// on screen (content-visibility in reading.css), sized until then by an estimate. Once the
// whole document is in, the wrappers are taken away one a frame from the top, so the article
// ends exactly as if it had been written at once: same elements, margins and heights.
export const PENDING_PART_CLASS = 'pending-part';

// A part written while the document comes in is held: its blocks are not even styled (the
// engine styles a wrapper's blocks though it skips their layout) and it only takes its
// estimated height. It is let go when it nears the screen, when something is about to
// measure inside it, or when its wrapper is taken away.
export const HELD_CLASS = 'held';

export function pendingPart(nodes) {
  const part = document.createElement('div');
  part.className = PENDING_PART_CLASS;
  part.append(nodes);
  return part;
}

export function pendingParts(root) {
  return [...root.querySelectorAll(`:scope > .${PENDING_PART_CLASS}`)];
}

export function holdPendingPart(part) {
  part.classList.add(HELD_CLASS);
}

// Lets go of the part holding `node`, if one does: called before measuring anything in it.
export function releasePartOf(node) {
  node.closest(`.${PENDING_PART_CLASS}.${HELD_CLASS}`)?.classList.remove(HELD_CLASS);
}

// Margin of the area in which a held part is let go, so that it is laid out before it shows.
const NEAR_SCREEN = '100% 0px';

// Watches held parts and lets each go as it comes within a screen of the scroller's view.
// stop() must be called when the render ends: the observer holds on to its parts.
export function releaseNearScreen(scroller) {
  const observer = new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (!entry.isIntersecting) continue;
      entry.target.classList.remove(HELD_CLASS);
      observer.unobserve(entry.target);
    }
  }, { root: scroller, rootMargin: NEAR_SCREEN });
  return { watch: (part) => observer.observe(part), stop: () => observer.disconnect() };
}

// A held part's text is not rendered, so a selection reaching into it would be copied
// without it: the held parts under `root` that the selection reaches into are let go (for
// a select-all, every one).
export function releaseSelectedParts(root) {
  const selection = document.getSelection();
  if (!selection || selection.isCollapsed || selection.rangeCount === 0) return;
  const held = root.querySelectorAll(`.${PENDING_PART_CLASS}.${HELD_CLASS}`);
  if (held.length === 0) return;
  const range = selection.getRangeAt(0);
  for (const part of held) {
    if (range.intersectsNode(part)) part.classList.remove(HELD_CLASS);
  }
}

// As the selection changes, and once more as a copy starts (its text is read after).
export function keepSelectionsWhole(root) {
  const release = () => releaseSelectedParts(root);
  document.addEventListener('selectionchange', release);
  document.addEventListener('copy', release, true);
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
  // Moved through a fragment, not a Range: a live Range stays in the document until it is
  // collected, and the engine then counts siblings for it on every later insertion.
  const blocks = document.createDocumentFragment();
  while (part.firstChild) blocks.append(part.firstChild);
  part.replaceWith(blocks);
  if (above) scroller.scrollTop += edge() - before;
}
