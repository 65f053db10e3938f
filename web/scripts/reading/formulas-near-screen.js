// Typesets the formulas that wait in the reading area (pending-formulas.js) as they come
// within a screen of the view, keeping the reader's place when those above it change height
// (the engine does no scroll anchoring of its own).
import { pendingFormulasIn, typesetPendingFormula } from './pending-formulas.js';
import { PENDING_PART_CLASS } from './pending-parts.js';
import { NEAR_SCREEN } from './held-parts.js';
import { viewState } from '../shell/state.js';

// The blocks formulas are watched by: the engine works out every watched element's place on
// every frame, and one paragraph may hold thousands of formulas. A long document's part
// wrapper is no such block: it is taken away once laid out.
const BLOCKS = 'p, li, dt, dd, td, th, caption, figcaption, summary, blockquote, details, div, section, article, '
  + 'h1, h2, h3, h4, h5, h6';

// The first character of prose in the view, from its top down, outside the formulas about
// to change, or null. (Not in a typeset formula either: its hidden MathML has no place.)
function textInView(scroller, stands) {
  const box = scroller.getBoundingClientRect();
  for (let y = box.top + 1; y < box.bottom; y += box.height / 16) {
    const caret = document.caretRangeFromPoint?.(box.left + box.width / 2, y);
    const node = caret?.startContainer;
    if (!node || node.nodeType !== 3 || node.data.trim() === '' || !scroller.contains(node)) continue;
    if (node.parentElement.closest('.katex')) continue;
    if (stands.some((stand) => stand.contains(node))) continue;
    const at = Math.min(caret.startOffset, node.length - 1);
    caret.setStart(node, at);
    caret.setEnd(node, at + 1);
    return caret;
  }
  return null;
}

function typesetKeepingPlace(scroller, stands) {
  const top = scroller.getBoundingClientRect().top;
  const above = stands.some((stand) => stand.getBoundingClientRect().top < top);
  const anchor = above ? textInView(scroller, stands) : null;
  const before = anchor?.getBoundingClientRect().top;
  stands.forEach(typesetPendingFormula);
  if (anchor) scroller.scrollTop += anchor.getBoundingClientRect().top - before;
}

// The stand-ins of `list` (in document order, so top to bottom) that lie between `top` and
// `bottom`, taken out of it: found by halves, as a paragraph may hold thousands.
function takeBetween(list, top, bottom) {
  let from = 0;
  let to = list.length;
  while (from < to) {
    const middle = (from + to) >> 1;
    if (list[middle].getBoundingClientRect().bottom < top) from = middle + 1;
    else to = middle;
  }
  let end = from;
  while (end < list.length && list[end].getBoundingClientRect().top <= bottom) end += 1;
  return list.splice(from, end - from);
}

// A jump quiet for this long has ended (a smooth scroll sends an event every frame).
const JUMP_QUIET_MS = 200;

// watch(root) watches the formulas waiting under root; jumpTo(node) readies a jump to node;
// stop() must be called once the article is replaced: the observer holds on to what it watches.
export function typesetNearScreen(scroller) {
  const waiting = new Map();
  const near = new Set();
  let queued = false;
  let observer = null;
  let quiet = null;
  const forget = (block) => {
    waiting.delete(block);
    near.delete(block);
    observer.unobserve(block);
  };
  // The formulas of `blocks` between `top` and `bottom`, taken out of those that wait.
  const takeFrom = (blocks, top, bottom) => {
    let due = [];
    for (const block of blocks) {
      const list = waiting.get(block);
      due = due.concat(takeBetween(list, top, bottom));
      if (list.length === 0) forget(block);
    }
    return due;
  };
  const typesetNear = () => {
    queued = false;
    const box = scroller.getBoundingClientRect();
    // A hidden view (the source view's) places nothing: every formula would seem near.
    if (quiet || box.height === 0) return;
    const due = takeFrom([...near], box.top - box.height, box.bottom + box.height);
    if (due.length === 0) return;
    typesetKeepingPlace(scroller, due);
    // Typeset formulas are mostly narrower than their source: more may have come near.
    queue();
  };
  // Once a frame at most: a scroll within a long paragraph reaches formulas no block's
  // crossing tells of.
  function queue() {
    if (queued || near.size === 0) return;
    queued = true;
    requestAnimationFrame(typesetNear);
  }
  const resume = () => {
    quiet = null;
    queue();
  };
  const scrolled = () => {
    if (quiet) {
      clearTimeout(quiet);
      quiet = setTimeout(resume, JUMP_QUIET_MS);
    }
    queue();
  };
  observer = new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (entry.isIntersecting && waiting.has(entry.target)) near.add(entry.target);
      else near.delete(entry.target);
    }
    queue();
  }, { root: scroller, rootMargin: NEAR_SCREEN });
  scroller.addEventListener('scroll', scrolled, { passive: true });
  // So does a change of the view's size or of the article's (the sidebar, the font size).
  const resized = typeof ResizeObserver === 'function' ? new ResizeObserver(queue) : null;
  resized?.observe(scroller);
  return {
    watch(root) {
      if (root.parentElement) resized?.observe(root.parentElement);
      for (const stand of pendingFormulasIn(root)) {
        const found = stand.parentElement?.closest(BLOCKS);
        const block = found && !found.classList.contains(PENDING_PART_CLASS) ? found : stand;
        const list = waiting.get(block);
        if (list) {
          list.push(stand);
        } else {
          waiting.set(block, [stand]);
          observer.observe(block);
        }
      }
    },
    // A jump (to a heading, a search match) works out its target once and scrolls there
    // smoothly: the formulas within a screen of the target are typeset first, and no others
    // until the scroll has ended, so that the target stays where it was measured.
    jumpTo(node) {
      const box = scroller.getBoundingClientRect();
      if (!scroller.contains(node) || box.height === 0) return;
      const at = node.getBoundingClientRect();
      const top = at.top - box.height;
      const bottom = at.bottom + box.height;
      const around = [...waiting.keys()].filter((block) => {
        const place = block.getBoundingClientRect();
        return place.bottom >= top && place.top <= bottom;
      });
      takeFrom(around, top, bottom).forEach(typesetPendingFormula);
      clearTimeout(quiet);
      quiet = setTimeout(resume, JUMP_QUIET_MS);
    },
    stop() {
      observer.disconnect();
      resized?.disconnect();
      clearTimeout(quiet);
      quiet = null;
      scroller.removeEventListener('scroll', scrolled);
      waiting.clear();
      near.clear();
    },
  };
}

// Readies the reading area for a jump to `node` (see jumpTo above); nothing elsewhere.
export function beforeJumpTo(node) {
  viewState.formulaWatch?.jumpTo(node);
}
