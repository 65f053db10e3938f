// The view modes of the document area and the write-back when an editor is left.
// One mode for the whole page; it is neither kept per document nor persisted.
import { appState, viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { showToast } from '../shell/toast.js';
import { activeDocument } from '../shell/active-document.js';
import { renderActiveDocument } from '../reading/reading-area.js';
import { buildToc } from '../reading/outline.js';
import { documentChanged, markDirty } from './document-changes.js';
import { updateModeButtons } from './mode-buttons.js';
import { writeBack } from './write-back.js';
import { openEditorText } from './current-text.js';
import { putEditorAway } from './open-editor.js';
import { fillSplitEditor, renderSplitPreview } from './split-preview.js';
import { updateLineNumbers } from './line-numbers.js';
import { holdSplitEditor, releaseSplitEditor } from './split-hold.js';
import { applySplitRatio } from './split-ratio.js';
import { createWysiwygEditor, wysiwygEdited } from './wysiwyg-editor.js';

const NO_DOCUMENT_MESSAGE = '请先打开文件';

function setDisplay(id, value) {
  const element = byId(id);
  if (element) element.style.display = value;
}

// The editor's text into the document; answers whether it changed the text.
function takeBack(doc) {
  const text = openEditorText();
  if (!doc || typeof text !== 'string' || text === doc.text) return false;
  doc.text = text;
  doc.dirty = true;
  return true;
}

// What leaving the current editor takes back and asks for afterwards: 'write' (render,
// then write to the file), 'render' (render only), or nothing.
function takeBackOnLeaving(doc, leaving) {
  if (leaving === 'source') return takeBack(doc) ? 'write' : null;
  if (leaving === 'split') {
    takeBack(doc);
    return 'render';
  }
  if (leaving === 'wysiwyg') {
    // The feedback has usually copied the edit into the record already: the measure of an
    // edit is the editor's opening text. A save made meanwhile leaves nothing to write.
    takeBack(doc);
    return doc && wysiwygEdited() && doc.dirty ? 'write' : null;
  }
  return null;
}

// Takes the editor's text back into the active document and shows the reading view. After
// an edit in the source or WYSIWYG editor it renders the document again and writes it to
// its file; after the split editor it renders it again, and writes nothing.
export function switchToPreview() {
  const doc = activeDocument();
  const leaving = viewState.viewMode;
  const next = takeBackOnLeaving(doc, leaving);
  putEditorAway();
  updateModeButtons();
  setDisplay('content', doc ? 'block' : 'none');
  setDisplay('welcome', doc ? 'none' : 'flex');

  if (next === 'write' || (next === 'render' && doc)) renderActiveDocument(doc);
  if (next) documentChanged();
  if (next === 'write') writeBack(doc);
  // The outline listed the editor's headings, which are gone now.
  if (leaving === 'wysiwyg' && !next && doc) buildToc();
}

function hideReadingArea() {
  setDisplay('welcome', 'none');
  setDisplay('content', 'none');
}

function showSourceEditor(doc) {
  viewState.viewMode = 'source';
  hideReadingArea();
  byId('source-view')?.classList.add('on');
  const area = byId('source-code');
  if (area) area.value = doc.text;
  updateModeButtons();
}

// The split view opens also without a record (there is then nothing to fill it with).
function showSplitEditor(doc) {
  viewState.viewMode = 'split';
  // Left while a document was being read: the editor may still be locked.
  releaseSplitEditor();
  hideReadingArea();
  byId('split-container')?.classList.add('on');
  updateModeButtons();
  if (doc && !doc.loaded) {
    // Still being read, or unreadable: the reading area's status line stands in for the
    // text, and the editor stays locked until the text is in.
    holdSplitEditor(byId('content')?.innerHTML || '');
  } else if (doc) {
    fillSplitEditor(doc);
    renderSplitPreview();
  }
  updateLineNumbers();
  applySplitRatio();
  byId('split-textarea')?.focus();
}

// The WYSIWYG editor library's loader: undefined for the real library; tests hand in a
// stand-in, which reaches every editor made on the document's behalf.
let wysiwygLibraryLoader;

export function setWysiwygLibraryLoader(load) {
  wysiwygLibraryLoader = load;
}

// The editor is built in the background; the outline lists its headings once it is ready,
// if the view is still the WYSIWYG one. Also used when a document decoded meanwhile is
// shown in the WYSIWYG view.
export function openWysiwygEditor(doc) {
  return createWysiwygEditor(doc, { load: wysiwygLibraryLoader }).then((editor) => {
    if (editor && viewState.viewMode === 'wysiwyg') buildToc();
    return editor;
  });
}

function showWysiwygEditor(doc) {
  viewState.viewMode = 'wysiwyg';
  hideReadingArea();
  setDisplay('wysiwyg-view', 'block');
  updateModeButtons();
  openWysiwygEditor(doc);
}

// Enters the mode, or goes back to the reading view when it is the current one.
function toggleMode(mode, show, { sayWhenNothingOpen }) {
  if (appState.active == null) {
    if (sayWhenNothingOpen) showToast(NO_DOCUMENT_MESSAGE);
    return;
  }
  const current = viewState.viewMode;
  switchToPreview();
  if (current === mode) return;
  const doc = activeDocument();
  if (doc || mode === 'split') show(doc);
}

// Without an open document there is nothing to edit, and nothing is said.
export function toggleSourceMode() {
  toggleMode('source', showSourceEditor, { sayWhenNothingOpen: false });
}

export function toggleSplitMode() {
  toggleMode('split', showSplitEditor, { sayWhenNothingOpen: true });
}

export function toggleWysiwygMode() {
  toggleMode('wysiwyg', showWysiwygEditor, { sayWhenNothingOpen: true });
}

export function setupModeButtons() {
  byId('preview-btn')?.addEventListener('click', () => {
    if (viewState.viewMode !== 'preview') switchToPreview();
  });
  byId('src-btn')?.addEventListener('click', toggleSourceMode);
  byId('wysiwyg-btn')?.addEventListener('click', toggleWysiwygMode);
  byId('split-btn')?.addEventListener('click', toggleSplitMode);
}

// Typing only marks the document unsaved; its text is taken when the editor is left.
export function setupSourceEditor() {
  byId('source-code')?.addEventListener('input', () => {
    if (appState.active != null) markDirty(activeDocument());
  });
}
