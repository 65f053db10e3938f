// Writes a Markdown preview, made of parts (renderMarkdownInParts), into its element. The
// nodes of every part whose HTML is the same as in the preview written there before are
// kept as they are: a keystroke changes one part, and only that part is replaced and laid
// out again, where the rest of a long document would cost the engine seconds. A preview
// written from nothing puts its parts past the first in wrappers that are laid out only
// on screen, and takes the wrappers away one a frame once all are in (as the reading area
// does). Finished, the element holds what one innerHTML of all the parts' HTML would give.
import { pendingPart, unwrapPendingPart } from '../reading/pending-parts.js';

// The parts each element was last written with: { unsanitized, html, nodes, wrapper }, in
// order (unsanitized: the part's HTML before sanitising). The nodes are the part's own
// top-level nodes; while the part waits in a wrapper, the wrapper is the one node the
// element holds for it.
const writtenParts = new WeakMap();

// Untouched parts are compared for about this long in one turn before the page answers again.
const COMPARE_BUDGET_MS = 30;

// Used when the first part holds no text to measure by: about a line of prose per 85 characters.
const PIXELS_PER_CHARACTER = 0.35;

const shownNodes = (record) => (record.wrapper ? [record.wrapper] : record.nodes);

// The records, when the element holds exactly their nodes and nothing else; else null
// (the element was written by other code since: a status line, an error).
function partsShownIn(element) {
  const records = writtenParts.get(element);
  if (!records) return null;
  let child = element.firstChild;
  for (const record of records) {
    for (const node of shownNodes(record)) {
      if (node !== child) return null;
      child = child.nextSibling;
    }
  }
  return child === null ? records : null;
}

// Parsed in a div, as the element's own innerHTML would parse it.
function nodesOf(html) {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  return [...holder.childNodes];
}

// The wrapper's layout waits until it is on screen (the reading area's style sheet rule,
// written on the element itself: the preview is elsewhere).
function wrapped(nodes, height) {
  const fragment = document.createDocumentFragment();
  fragment.append(...nodes);
  const wrapper = pendingPart(fragment);
  wrapper.style.setProperty('content-visibility', 'auto');
  wrapper.style.setProperty('contain-intrinsic-size', `auto ${height}px`);
  return wrapper;
}

function heightOf(wrapper) {
  const match = /(\d+)px/.exec(wrapper.style.getPropertyValue('contain-intrinsic-size'));
  return match ? Number(match[1]) : 1000;
}

// The top of what follows the part written at `before` (or the element's bottom).
function edgeAt(element, before) {
  let next = before;
  while (next && next.nodeType !== 1) next = next.nextSibling;
  return next ? next.getBoundingClientRect().top : element.getBoundingClientRect().bottom;
}

// Replaces the old part's nodes (if any) with the new ones, before `after` (the start of
// the next part, null for the end). A part wholly above the visible area changes the height above
// what is shown: the scroll position follows, so the same place stays in view.
function putInPlace(element, scroller, old, nodes, after) {
  const oldNodes = old ? shownNodes(old) : [];
  const above = scroller && old && !old.wrapper && edgeAt(element, after) <= scroller.getBoundingClientRect().top;
  const before = above ? edgeAt(element, after) : 0;
  for (const node of oldNodes) node.remove();
  const fragment = document.createDocumentFragment();
  fragment.append(...nodes);
  element.insertBefore(fragment, after);
  if (above) scroller.scrollTop += edgeAt(element, after) - before;
}

// Writes `parts` into `element`. Options: isCurrent() (checked before every part: false
// drops the writing at once), scroller (the element's scrolling box), gradual (one part a
// turn, else all at once), onError(error), done() (once the last part is in; the wrappers
// are taken away after), laidOut(element) (then, and after each wrapper taken away).
export function writePreviewParts(element, parts, { isCurrent, scroller = null, gradual = false, onError, done, laidOut = () => {} }) {
  const before = partsShownIn(element);
  const written = [];
  let rate = PIXELS_PER_CHARACTER;
  // The node the next part goes before: where part i of the old preview begins.
  const startOf = (i) => (before && i < before.length ? shownNodes(before[i])[0] ?? startOf(i + 1) : null);

  const fail = (error) => {
    writtenParts.delete(element);
    onError(error);
  };

  // Answers whether the element changed. The element's parts are kept up to date as each
  // part goes in: a preview dropped half way is what the next one starts from.
  const writePart = (i) => {
    const changed = replacePart(i);
    writtenParts.set(element, [...written, ...(before ?? []).slice(written.length)]);
    return changed;
  };
  const replacePart = (i) => {
    const unsanitized = parts.unsanitized(i);
    const old = before?.[i];
    if (old && old.unsanitized === unsanitized) {
      written.push(old);
      return false;
    }
    const html = parts.sanitize(unsanitized);
    if (old && old.html === html) {
      old.unsanitized = unsanitized;
      written.push(old);
      return false;
    }
    let nodes = nodesOf(html);
    const record = { unsanitized, html, nodes, wrapper: null };
    // A new part of a preview written from nothing, or one replacing a part still waiting,
    // waits in a wrapper too.
    if (gradual && i > 0 && (old ? old.wrapper : !before)) {
      const text = nodes.reduce((sum, node) => sum + node.textContent.length, 0);
      record.wrapper = wrapped(nodes, old ? heightOf(old.wrapper) : Math.max(1, Math.round(text * rate)));
      nodes = [record.wrapper];
    }
    if (!before && i === 0) {
      element.replaceChildren(...nodes);
    } else {
      putInPlace(element, scroller, old, nodes, startOf(i + 1));
    }
    written.push(record);
    return true;
  };

  const finish = () => {
    // Parts the old preview had beyond the new one's last.
    for (const old of (before ?? []).slice(parts.length)) for (const node of shownNodes(old)) node.remove();
    writtenParts.set(element, written);
    done();
    laidOut(element);
    if (gradual) unwrapInTurn(element, written, { isCurrent, scroller, laidOut });
  };

  if (!gradual) {
    try {
      for (let i = 0; i < parts.length; i += 1) writePart(i);
    } catch (error) {
      fail(error);
      return;
    }
    finish();
    return;
  }

  const step = (i) => {
    if (!isCurrent()) return;
    const started = performance.now();
    let changed = false;
    let next = i;
    try {
      while (next < parts.length && !changed && (next === i || performance.now() - started < COMPARE_BUDGET_MS)) {
        changed = writePart(next);
        next += 1;
      }
    } catch (error) {
      fail(error);
      return;
    }
    if (next === parts.length) {
      finish();
      return;
    }
    // The first part of a preview written from nothing is laid out by the frame that shows
    // it: the wrappers after it are sized by its height for its text.
    if (!before && i === 0) {
      afterNextFrame(() => {
        rate = pixelsPerCharacter(element, rate);
        step(next);
      });
    } else if (changed) afterNextFrame(() => step(next));
    else setTimeout(() => step(next), 0);
  };
  step(0);
}

function pixelsPerCharacter(element, fallback) {
  const characters = element.textContent.length;
  const height = element.getBoundingClientRect().height;
  return characters > 0 && height > 0 ? height / characters : fallback;
}

// The turn after the next frame: what was just written has been laid out and painted.
function afterNextFrame(work) {
  requestAnimationFrame(() => setTimeout(work, 0));
}

// Takes the wrappers away one a frame from the top, while the preview is current.
function unwrapInTurn(element, records, { isCurrent, scroller, laidOut }) {
  const step = () => {
    if (!isCurrent() || writtenParts.get(element) !== records) return;
    const record = records.find((r) => r.wrapper);
    if (!record) return;
    unwrapPendingPart(record.wrapper, scroller);
    record.wrapper = null;
    laidOut(element);
    afterNextFrame(step);
  };
  afterNextFrame(step);
}
