// Making a document the shown one: the single road every opening path ends in.
import { appState, viewState } from '../shell/state.js';
import { byId, escapeHtml } from '../shell/helpers.js';
import { renderActiveDocument, stopRendering } from '../reading/reading-area.js';
import { updateModeButtons } from '../editing/mode-buttons.js';
import { putEditorAway } from '../editing/open-editor.js';
import { openEditorText } from '../editing/current-text.js';
import { refillSplitEditor } from '../editing/split-preview.js';
import { holdSplitEditor, releaseSplitEditor } from '../editing/split-hold.js';
import { documentChanged } from '../editing/document-changes.js';
import { openWysiwygEditor } from '../editing/view-modes.js';
import { activeDocument, errorText, findDocument } from './records.js';
import { decodeFile } from './decode.js';
import { renderTabs } from './tab-strip.js';

function statusArticle(colour, html) {
  return `<article class="prose"><p style="color:var(${colour})">${html}</p></article>`;
}

// The open editor's text goes into the active document, which becomes unsaved if it changed.
// The options are openEditorText's.
export function syncEditorToFile(options) {
  const doc = activeDocument();
  if (!doc) return;
  const text = openEditorText(options);
  if (text === null || text === doc.text) return;
  doc.text = text;
  doc.dirty = true;
  documentChanged();
}

function showContent() {
  byId('welcome').style.display = 'none';
  const content = byId('content');
  content.style.display = 'block';
  return content;
}

// A document being read (or that could not be read) shows a status line in the reading
// area, and in the split view instead of the editor's text, which is another document's.
// The status line takes the place of the article shown, and of a render still under way.
function showStatus(content, html) {
  stopRendering();
  content.innerHTML = html;
  if (viewState.viewMode === 'split') holdSplitEditor(html);
}

// Resolves once the document's text is present (or its decoding failed); the rendering
// follows in a later task, and only if the document is still the active one then.
export async function activateFile(id) {
  const doc = findDocument(id);
  if (!doc) return;
  syncEditorToFile();
  appState.active = id;

  // The source and WYSIWYG editors are left without write-back: their text is in the
  // previous document. The split view stays and is refilled with the new document below.
  if (viewState.viewMode === 'source' || viewState.viewMode === 'wysiwyg') {
    putEditorAway();
    byId('content').style.display = 'block';
    updateModeButtons();
  }

  if (!doc.loaded) {
    showStatus(showContent(), statusArticle('--text3', '正在加载文件...'));
    renderTabs();
    let decoded;
    try {
      decoded = await decodeFile(doc.fileObj);
    } catch (error) {
      if (appState.active === id) {
        showStatus(byId('content'), statusArticle('--red', `无法加载文件：${escapeHtml(errorText(error))}`));
        renderTabs();
      }
      return;
    }
    // Decoded in the background (or twice) meanwhile: the text is the same either way.
    doc.text = decoded.text;
    doc.encoding = decoded.encoding;
    doc.loaded = true;
    doc.fileObj = null;
    // Another document was chosen while this one was decoding: leave the view to it.
    if (appState.active !== id) {
      renderTabs();
      return;
    }
  }

  showContent();
  byId('read').scrollTop = 0;

  setTimeout(() => {
    if (appState.active !== id || !findDocument(id)) return;
    renderActiveDocument(doc);
    if (viewState.viewMode === 'split') {
      releaseSplitEditor();
      refillSplitEditor(doc);
    } else if (viewState.viewMode === 'wysiwyg') {
      // Entered while the document was being decoded: the editor opens on its text now.
      byId('content').style.display = 'none';
      byId('wysiwyg-view').style.display = 'block';
      openWysiwygEditor(doc);
    }
  }, 0);

  renderTabs();
  updateModeButtons();
}

// Clicking the active tab does nothing.
export function switchToFile(id) {
  if (id === appState.active) return;
  syncEditorToFile();
  activateFile(id);
}

// A new document joins the end of the list and is shown.
export function addAndActivate(doc) {
  appState.files.push(doc);
  activateFile(doc.id);
  renderTabs();
}
