// The view modes of the document area and the write-back when an editor is left.
// One mode for the whole page; it is neither kept per document nor persisted.
import { appState, viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { activeDocument } from '../shell/active-document.js';
import { renderActiveDocument } from '../reading/reading-area.js';
import { documentChanged, markDirty } from './document-changes.js';
import { updateModeButtons } from './mode-buttons.js';
import { writeBack } from './write-back.js';
import { openEditorText } from './current-text.js';

function setDisplay(id, value) {
  const element = byId(id);
  if (element) element.style.display = value;
}

// Takes the editor's text back into the active document, shows the reading view and, after
// a change made in the source editor, renders it again and writes it to its file.
export function switchToPreview() {
  const doc = activeDocument();
  const leaving = viewState.viewMode;
  let changed = false;

  if (leaving === 'source') {
    const value = openEditorText();
    if (doc && typeof value === 'string' && value !== doc.text) {
      doc.text = value;
      doc.dirty = true;
      changed = true;
    }
    byId('source-view')?.classList.remove('on');
  }
  // The split and WYSIWYG editors take their text back here once they exist.

  viewState.viewMode = 'preview';
  updateModeButtons();
  setDisplay('content', doc ? 'block' : 'none');
  setDisplay('welcome', doc ? 'none' : 'flex');

  if (leaving === 'source' && changed) {
    renderActiveDocument(doc);
    documentChanged();
    writeBack(doc);
  }
}

function showSourceEditor(doc) {
  viewState.viewMode = 'source';
  setDisplay('welcome', 'none');
  setDisplay('content', 'none');
  byId('source-view')?.classList.add('on');
  const area = byId('source-code');
  if (area) area.value = doc.text;
  updateModeButtons();
}

// Without an open document there is nothing to edit, and nothing is said.
export function toggleSourceMode() {
  if (appState.active == null) return;
  if (viewState.viewMode === 'source') {
    switchToPreview();
    return;
  }
  switchToPreview();
  const doc = activeDocument();
  if (doc) showSourceEditor(doc);
}

export function setupModeButtons() {
  byId('preview-btn')?.addEventListener('click', () => {
    if (viewState.viewMode !== 'preview') switchToPreview();
  });
  byId('src-btn')?.addEventListener('click', toggleSourceMode);
  // The WYSIWYG and split buttons are wired when those editors are built.
}

// Typing only marks the document unsaved; its text is taken when the editor is left.
export function setupSourceEditor() {
  byId('source-code')?.addEventListener('input', () => {
    if (appState.active != null) markDirty(activeDocument());
  });
}
