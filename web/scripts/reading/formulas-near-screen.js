// Typesets the formulas that wait in the reading area (pending-formulas.js) as they come
// within a screen of the view, keeping the reader's place when those above it change height
// (the engine does no scroll anchoring of its own).
import { pendingFormulasIn, typesetPendingFormula } from './pending-formulas.js';
import { PENDING_PART_CLASS } from './pending-parts.js';

const NEAR_SCREEN = '100% 0px';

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
    if (!node || node.nodeType !== 3 || node.data.trim() === '' || node.parentElement.closest('.katex')) continue;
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
  const above = stands.some((stand) => stand.getBoundingClientRect().bottom <= top);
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

// watch(root) watches the formulas waiting under root; stop() must be called once the article
// is replaced: the observer holds on to what it watches.
export function typesetNearScreen(scroller) {
  const waiting = new Map();
  const near = new Set();
  let queued = false;
  let observer = null;
  const typesetNear = () => {
    queued = false;
    const box = scroller.getBoundingClientRect();
    let due = [];
    for (const block of near) {
      const list = waiting.get(block);
      due = due.concat(takeBetween(list, box.top - box.height, box.bottom + box.height));
      if (list.length > 0) continue;
      waiting.delete(block);
      near.delete(block);
      observer.unobserve(block);
    }
    if (due.length > 0) typesetKeepingPlace(scroller, due);
  };
  // Once a frame at most: a scroll within a long paragraph reaches formulas no block's
  // crossing tells of.
  const queue = () => {
    if (queued || near.size === 0) return;
    queued = true;
    requestAnimationFrame(typesetNear);
  };
  observer = new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (entry.isIntersecting && waiting.has(entry.target)) near.add(entry.target);
      else near.delete(entry.target);
    }
    queue();
  }, { root: scroller, rootMargin: NEAR_SCREEN });
  scroller.addEventListener('scroll', queue, { passive: true });
  return {
    watch(root) {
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
    stop() {
      observer.disconnect();
      scroller.removeEventListener('scroll', queue);
      waiting.clear();
      near.clear();
    },
  };
}
