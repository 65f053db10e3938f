// Guessing a code block's language tries every language the highlighter knows: tens of
// milliseconds a block, seconds for a large document; colouring one very long block costs
// as much. The reading area shows such blocks plain at first and colours them here
// afterwards, the blocks on screen first: the first few before the document's first frame,
// the rest in a worker (or, where none can run, a few at a time between the page's other
// work). The result is what the renderer itself writes.
import { viewState } from '../shell/state.js';
import { timedStep } from './render-timing.js';
import { highlightCodeText, isHighlightedLater, isSlowToColour } from './code-highlight.js';
import { canColourOffThread, colourOffThread } from './off-thread-highlight.js';

// Work this long, then give the page a turn.
const SLICE_MS = 12;

function languageOf(code) {
  const header = code.previousElementSibling;
  const label = header?.classList.contains('code-hdr') ? header.querySelector('span') : null;
  return label ? label.textContent : '';
}

export function blocksToHighlight(article) {
  return [...article.querySelectorAll('pre > code.hljs')]
    .filter((code) => code.childElementCount === 0 && isHighlightedLater(code.textContent, languageOf(code)));
}

// Search marks inside a block would be lost with its old markup: such a block stays plain.
const isStillPlain = (code) => code.isConnected && code.childElementCount === 0;

function highlightBlock(code) {
  if (!isStillPlain(code)) return;
  const text = code.textContent;
  timedStep('highlight', () => {
    code.innerHTML = highlightCodeText(text, languageOf(code));
  });
}

// Colours the queue's blocks in the worker, the quick ones first, taking each off the queue
// as it goes. Stops early when another run begins, or when the worker cannot run (the block
// in hand then goes back on the queue, for this thread to colour).
async function colourOffThreadFrom(queue, run, signal) {
  const ordered = [...queue.filter((code) => !isSlowToColour(code.textContent)),
    ...queue.filter((code) => isSlowToColour(code.textContent))];
  queue.length = 0;
  while (ordered.length > 0 && viewState.highlightRun === run) {
    const code = ordered.shift();
    if (!isStillPlain(code)) continue;
    const text = code.textContent;
    let html;
    try {
      html = await colourOffThread(text, languageOf(code), { signal });
    } catch {
      ordered.unshift(code);
      break;
    }
    // Given up after its budget: it stays plain.
    if (html === null || viewState.highlightRun !== run) continue;
    if (isStillPlain(code) && code.textContent === text) timedStep('highlight', () => { code.innerHTML = html; });
  }
  queue.push(...ordered);
}

function distanceFromView(code, viewTop, viewBottom) {
  const box = code.getBoundingClientRect();
  if (box.bottom < viewTop) return viewTop - box.bottom;
  if (box.top > viewBottom) return box.top - viewBottom;
  return 0;
}

// Blocks nearest the visible part of the window go first.
function byDistanceFromView(blocks) {
  const viewBottom = globalThis.innerHeight || 0;
  return blocks
    .map((code, index) => ({ code, index, distance: distanceFromView(code, 0, viewBottom) }))
    .sort((a, b) => a.distance - b.distance || a.index - b.index)
    .map((entry) => entry.code);
}

// The turn after the next frame: back-to-back timer turns would keep the page from
// painting (and the reader from seeing a scroll) until every block is done.
function nextTurn(work) {
  requestAnimationFrame(() => setTimeout(work, 0));
}

// Colours the given blocks in slices. A later call (another render) ends an earlier run.
// Resolves when the run has finished or was overtaken.
export function highlightInBackground(blocks, { now = () => globalThis.performance.now() } = {}) {
  stopBackgroundHighlight();
  const run = viewState.highlightRun;
  const stop = new AbortController();
  viewState.highlightStop = stop;
  if (blocks.length === 0) return Promise.resolve();
  return new Promise((resolve) => {
    let queue = null;
    let first = true;
    const step = () => {
      if (viewState.highlightRun !== run) {
        resolve();
        return;
      }
      if (queue === null) queue = byDistanceFromView(blocks);
      if (!first && canColourOffThread()) {
        colourOffThreadFrom(queue, run, stop.signal).then(() => (queue.length > 0 && viewState.highlightRun === run ? nextTurn(step) : resolve()));
        return;
      }
      // At least one block a turn, however slow the clock says the turn is. The first turn
      // comes before the document's first frame: it passes over long blocks, which keep
      // their places for the turns after it.
      const start = now();
      const passedOver = [];
      let coloured = 0;
      while (queue.length > 0 && (coloured === 0 || now() - start < SLICE_MS)) {
        const code = queue.shift();
        // A long block would hold back the first frame this turn is meant to let through.
        if (first && isSlowToColour(code.textContent)) passedOver.push(code);
        else {
          highlightBlock(code);
          coloured += 1;
        }
      }
      queue.unshift(...passedOver);
      first = false;
      if (queue.length > 0) nextTurn(step);
      else resolve();
    };
    // The first slice runs at once: a small document is fully coloured before its first frame.
    step();
  });
}

// Colours every block given and resolves once all are done or given up: for an export,
// which waits for its copy of the document. In the worker where one runs, so the page
// answers meanwhile and a block too slow to colour stays plain; else on this thread.
export async function highlightAll(blocks) {
  await Promise.all(blocks.map(async (code) => {
    const text = code.textContent;
    const language = languageOf(code);
    let html;
    try {
      html = await colourOffThread(text, language);
    } catch {
      html = highlightCodeText(text, language);
    }
    if (html !== null && code.childElementCount === 0) code.innerHTML = html;
  }));
}

export function stopBackgroundHighlight() {
  viewState.highlightRun += 1;
  viewState.highlightStop?.abort();
  viewState.highlightStop = null;
}
