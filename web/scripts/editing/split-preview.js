// The split editor's live preview and the way its text reaches the document record.
// The text area remembers the record it was filled from: a text is stored only into that
// record, so a take-back or a late preview never moves one document's text into another.
import { appState, viewState } from '../shell/state.js';
import { byId, escapeHtml } from '../shell/helpers.js';
import { renderMarkdownInParts } from '../reading/render-markdown.js';
import { wordCountText } from '../reading/reading-area.js';
import { buildToc } from '../reading/outline.js';
import { activeDocument } from '../shell/active-document.js';
import { documentChanged } from './document-changes.js';
import { updateLineNumbers } from './line-numbers.js';
import { writePreviewParts } from './preview-parts.js';
import { blocksToHighlight, highlightInBackground, stopBackgroundHighlight } from '../reading/background-highlight.js';
import { isInPendingPart } from '../reading/pending-parts.js';

export const SPLIT_PREVIEW_DELAY_MS = 300;

// Previews of more parts than this are written a part a turn, so typing is answered
// between them.
const PARTS_AT_ONCE = 4;

// The preview's parts are smaller than the reading area's: a keystroke's part is the one
// written and laid out again, and each comparison of an unchanged part is a short turn.
const PREVIEW_PART_SIZE = 32000;

// A pause timer that fires this much later than asked was held up by a long turn (a
// keystroke's frame in a long text takes the engine longer than the pause): keys typed
// meanwhile may be waiting behind it, so the pause starts again and they go first.
const LATE_TIMER_MS = 50;
const MAX_RESTARTS = 5;

export function fillSplitEditor(doc) {
  const area = byId('split-textarea');
  if (!area) return;
  area.value = doc.text;
  viewState.splitDocId = doc.id;
}

// The split editor's text when it holds this document, else null.
export function splitEditorTextFor(doc) {
  const area = byId('split-textarea');
  if (!doc || !area || viewState.splitDocId !== doc.id) return null;
  return area.value;
}

export function cancelSplitRender() {
  if (viewState.splitDebounce !== null) clearTimeout(viewState.splitDebounce);
  viewState.splitDebounce = null;
}

// Leaving the split view, or closing documents, ends a preview still being written.
export function stopSplitPreview() {
  cancelSplitRender();
  viewState.splitRenderRun += 1;
}

function errorText(error) {
  return error instanceof Error ? error.message : String(error);
}

function showPreviewError(preview, error) {
  preview.innerHTML = `<p style="color:var(--red)">渲染错误：${escapeHtml(errorText(error))}</p>`;
}

const isCurrentPreview = (run) => viewState.splitRenderRun === run && viewState.viewMode === 'split';

// Code blocks are written plain and coloured afterwards, as in the reading area (some take
// the highlighter seconds or more): the blocks laid out so far that are still plain. Kept
// parts keep their colours, so a keystroke's preview colours only the part it changed.
function colourLaidOutBlocks(preview) {
  highlightInBackground(blocksToHighlight(preview).filter((code) => !isInPendingPart(code)));
}

// The preview's scroll box for the writing, whose moves keep the same place in view as the
// parts above it change height: the editor does not follow them (its text did not move).
function quietScroller(box) {
  if (!box) return null;
  return {
    getBoundingClientRect: () => box.getBoundingClientRect(),
    get scrollTop() {
      return box.scrollTop;
    },
    set scrollTop(top) {
      viewState.splitSyncing = true;
      box.scrollTop = top;
      requestAnimationFrame(() => {
        viewState.splitSyncing = false;
      });
    },
  };
}

// Writes the preview; `done(written)` runs once the last part is in (written true) or an
// error took the preview's place (false). A part already shown with the
// same HTML keeps its nodes: a keystroke's preview replaces the part it changed.
function writePreview(preview, text, run, done) {
  let parts;
  try {
    parts = renderMarkdownInParts(text, { size: PREVIEW_PART_SIZE, highlightLater: true });
  } catch (error) {
    showPreviewError(preview, error);
    done(false);
    return;
  }
  writePreviewParts(preview, parts, {
    isCurrent: () => isCurrentPreview(run),
    scroller: quietScroller(byId('split-preview')),
    gradual: parts.length > PARTS_AT_ONCE,
    laidOut: colourLaidOutBlocks,
    onError: (error) => {
      showPreviewError(preview, error);
      done(false);
    },
    done: () => done(true),
  });
}

// Takes the editor's text into the record it holds, renders the preview, then the
// outline, word count, tabs and save button follow. An unchanged text leaves the record
// as it was: entering the view or refilling it marks nothing unsaved.
export function renderSplitPreview() {
  const area = byId('split-textarea');
  const preview = byId('split-content');
  if (!area || !preview) return;
  const text = area.value;
  const doc = activeDocument();
  if (doc && viewState.splitDocId === doc.id && text !== doc.text) {
    doc.text = text;
    doc.dirty = true;
  }
  viewState.splitRenderRun += 1;
  const run = viewState.splitRenderRun;
  writePreview(preview, text, run, (written) => {
    if (viewState.splitRenderRun !== run) return;
    // An error line is no rendering of the text: an export renders it afresh (and fails).
    if (written) viewState.splitPreviewWritten = run;
    buildToc();
  });
  byId('wc').textContent = wordCountText(text);
  documentChanged();
}

// Whether the preview shows the whole of the editor's text as last rendered: not while a
// preview is being written, nor after a keystroke dropped one half way.
export function splitPreviewComplete() {
  return viewState.splitPreviewWritten === viewState.splitRenderRun;
}

// Another document is shown in the split view: the editor takes its text.
export function refillSplitEditor(doc) {
  fillSplitEditor(doc);
  renderSplitPreview();
  updateLineNumbers();
}

// Per keystroke only the line numbers change, and a preview still being written is
// dropped; the preview waits for a pause. The timer serves the document it was started
// for, in the split view only.
export function scheduleSplitRender() {
  updateLineNumbers({ alignScroll: false });
  stopSplitPreview();
  stopBackgroundHighlight();
  const id = appState.active;
  const wait = (restarts) => {
    const due = performance.now() + SPLIT_PREVIEW_DELAY_MS;
    viewState.splitDebounce = setTimeout(() => {
      viewState.splitDebounce = null;
      if (performance.now() - due > LATE_TIMER_MS && restarts < MAX_RESTARTS) {
        wait(restarts + 1);
        return;
      }
      if (viewState.viewMode === 'split' && appState.active === id) renderSplitPreview();
    }, SPLIT_PREVIEW_DELAY_MS);
  };
  wait(0);
}
