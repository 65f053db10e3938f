// Closing documents, with the unsaved-changes confirmation.
import { appState, viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { confirmDialog } from '../shell/confirm-dialog.js';
import { updateModeButtons } from '../editing/mode-buttons.js';
import { putEditorAway } from '../editing/open-editor.js';
import { activateFile, syncEditorToFile } from './activation.js';
import { renderTabs } from './tab-strip.js';
import { clearOutline } from '../reading/outline.js';
import { forgetSearchMarks } from '../reading/search.js';
import { stopRendering } from '../reading/reading-area.js';
import { forgetKeptFormulas } from '../reading/render-markdown.js';
import { stopBackgroundHighlight } from '../reading/background-highlight.js';

// The active document is going away: its editor is closed without taking its text anywhere.
export function leaveEditorOfClosedDocument() {
  if (viewState.viewMode === 'preview') return;
  const fromSource = viewState.viewMode === 'source';
  putEditorAway();
  if (fromSource) byId('content').style.display = 'block';
  updateModeButtons();
}

// Nothing is active any more: back to the welcome screen with an empty outline and count.
export function showWelcome() {
  appState.active = null;
  const content = byId('content');
  content.style.display = 'none';
  content.innerHTML = '';
  byId('welcome').style.display = 'flex';
  byId('wc').textContent = '';
  stopRendering();
  stopBackgroundHighlight();
  forgetKeptFormulas();
  clearOutline();
  forgetSearchMarks();
  // The source editor's last text (and its undo history) would outlive the document.
  const source = byId('source-code');
  if (source) source.value = '';
  updateModeButtons();
}

export function unsavedDocumentMessage(name) {
  return `文件 "${name}" 有未保存的更改，确定关闭吗？`;
}

// The event, when given, is a click on a cross: it must neither switch to the tab nor reach
// the page-wide click listeners.
export async function closeFile(id, event) {
  if (event) {
    event.stopPropagation();
    event.preventDefault();
  }
  const doc = appState.files.find((file) => file.id === id);
  if (!doc) return;
  syncEditorToFile();
  if (doc.dirty && !(await confirmDialog(unsavedDocumentMessage(doc.name)))) return;

  // The list may have changed while the question was open.
  const index = appState.files.indexOf(doc);
  if (index < 0) return;
  const wasActive = appState.active === id;
  if (wasActive) leaveEditorOfClosedDocument();
  appState.files.splice(index, 1);

  if (wasActive) {
    const next = appState.files[index] || appState.files[index - 1];
    if (next) activateFile(next.id);
    else showWelcome();
  }
  renderTabs();
}
