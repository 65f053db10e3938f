// Held parts: a large document's parts that wait to be laid out, not styled either until
// they are reached (see pending-parts.js for the wrappers themselves).
import { elementOf } from '../shell/helpers.js';
import { PENDING_PART_CLASS } from './pending-parts.js';

// A part written while the document comes in is held: its blocks are not even styled (the
// engine styles a wrapper's blocks though it skips their layout) and it only takes its
// estimated height. It is let go when it nears the screen, when something is about to
// measure inside it, or when its wrapper is taken away.
export const HELD_CLASS = 'held';

export function holdPendingPart(part) {
  part.classList.add(HELD_CLASS);
}

// Lets go of the part holding `node`, if one does: called before measuring anything in it.
export function releasePartOf(node) {
  node.closest(`.${PENDING_PART_CLASS}.${HELD_CLASS}`)?.classList.remove(HELD_CLASS);
}

// Margin of the area in which a held part is let go, so that it is laid out before it shows
// (and formulas waiting in the reading area are typeset).
export const NEAR_SCREEN = '100% 0px';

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
function releaseSelectedParts(root) {
  const selection = document.getSelection();
  if (!selection || selection.isCollapsed || selection.rangeCount === 0) return;
  const held = root.querySelectorAll(`.${PENDING_PART_CLASS}.${HELD_CLASS}`);
  if (held.length === 0) return;
  const range = selection.getRangeAt(0);
  for (const part of held) {
    if (range.intersectsNode(part)) part.classList.remove(HELD_CLASS);
  }
}

// The element an in-page link jumps to ("#id", or an anchor's name), if there is one.
function jumpTarget(link) {
  const href = link.getAttribute('href');
  if (!href || !href.startsWith('#') || href.length < 2) return null;
  let name;
  try {
    name = decodeURIComponent(href.slice(1));
  } catch {
    name = href.slice(1);
  }
  return document.getElementById(name) ?? document.getElementsByName(name)[0] ?? null;
}

// Held parts under `root` are let go when reached otherwise than by scrolling: by a selection
// as it changes and once more as a copy starts (its text is read after), and by a click on
// an in-page link, whose target must have a box before the engine scrolls to it.
export function releaseWhenReached(root) {
  const release = () => releaseSelectedParts(root);
  document.addEventListener('selectionchange', release);
  document.addEventListener('copy', release, true);
  root.addEventListener('click', (event) => {
    const link = elementOf(event.target)?.closest('a[href]');
    const target = link ? jumpTarget(link) : null;
    if (target) releasePartOf(target);
  }, true);
}
