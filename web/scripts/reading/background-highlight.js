// The reading area writes code blocks plain and colours them here, those on screen first:
// short blocks at once (for the run a render starts, before the document's first frame),
// the rest in a worker, or where none can run, a few at a time between the page's other
// work. Guessing a language tries every language the highlighter knows, tens of
// milliseconds a block, and some grammars take minutes over some texts (code-highlight.js).
// The result is what the renderer writes when it colours as it renders.
import { viewState } from '../shell/state.js';
import { timedStep } from './render-timing.js';
import { hasCodeToColour, highlightCodeText, isQuickToColour } from './code-highlight.js';
import { canColourOffThread, colourOffThread } from './off-thread-highlight.js';

// Work this long, then give the page a turn.
const SLICE_MS = 12;

// The first turn of the run that starts as a document shows: its first frame waits for it,
// and the code on screen is in colour in that frame.
export const SHOWN_SLICE_MS = 50;

function languageOf(code) {
  const header = code.previousElementSibling;
  const label = header?.classList.contains('code-hdr') ? header.querySelector('span') : null;
  return label ? label.textContent : '';
}

// Blocks coloured already, or given up on: some come out of the highlighter without a span
// (plain text), and a run starts again after each part a long document lays out.
const doneBlocks = new WeakSet();

export function isStillToColour(code) {
  return code.childElementCount === 0 && !doneBlocks.has(code) && hasCodeToColour(code.textContent);
}

// Every code block the renderer wrote under `root`, in document order.
export function codeBlocksIn(root) {
  return [...root.querySelectorAll('pre > code.hljs')];
}

export function blocksToHighlight(article) {
  return codeBlocksIn(article).filter(isStillToColour);
}

const isStillPlain = (code) => code.isConnected && code.childElementCount === 0;

// Writes a block's colours, made from `text`. A block changed meanwhile keeps what it has
// (search marks would be lost with its old markup); null means given up, and the block
// stays plain. A block coloured or given up on is not taken again.
function writeColours(code, text, html) {
  if (html !== null) {
    if (code.childElementCount > 0 || code.textContent !== text) return;
    code.innerHTML = html;
  }
  doneBlocks.add(code);
}

function highlightBlock(code) {
  if (!isStillPlain(code)) return;
  const text = code.textContent;
  timedStep('highlight', () => writeColours(code, text, highlightCodeText(text, languageOf(code))));
}

// Colours the queue's blocks in the worker, the quick ones first, taking each off the queue
// as it goes. Stops early when another run begins, or when the worker cannot run (the block
// in hand then goes back on the queue, for this thread to colour).
async function colourOffThreadFrom(queue, run, signal) {
  const quick = [];
  const slow = [];
  for (const code of queue) (isQuickToColour(code.textContent, languageOf(code)) ? quick : slow).push(code);
  const ordered = [...quick, ...slow];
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
    // Overtaken by another run, which colours it if it still can.
    if (viewState.highlightRun === run) timedStep('highlight', () => writeColours(code, text, html));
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
export function highlightInBackground(blocks, { now = () => globalThis.performance.now(), firstSliceMs = SLICE_MS } = {}) {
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
      // runs at once, before the next frame: it colours only quick blocks, and passes over
      // the others, which keep their places for the turns after it.
      const start = now();
      const passedOver = [];
      let coloured = 0;
      const slice = first ? firstSliceMs : SLICE_MS;
      while (queue.length > 0 && (coloured === 0 || now() - start < slice)) {
        const code = queue.shift();
        if (first && !isQuickToColour(code.textContent, languageOf(code))) passedOver.push(code);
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
    // The first turn runs at once, so that short code on screen is in colour in the first frame.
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
    writeColours(code, text, html);
  }));
}

export function stopBackgroundHighlight() {
  viewState.highlightRun += 1;
  viewState.highlightStop?.abort();
  viewState.highlightStop = null;
}
