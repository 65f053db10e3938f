// The WYSIWYG editor's life on the page: made when the view is entered, fed back into the
// document 300 ms after the library's last change report, destroyed when left. At most
// one editor exists. Each editor has a session (the record it was made for, its opening
// text, its latest Markdown); a report or timer of a session that is no longer current
// is dropped, so nothing of one document reaches another.
import { appState, viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { wordCountText } from '../reading/reading-area.js';
import { buildToc } from '../reading/outline.js';
import { findDocument } from '../shell/active-document.js';
import { documentChanged } from './document-changes.js';

export const WYSIWYG_FEEDBACK_DELAY_MS = 300;

const loadLibrary = () => import('./wysiwyg-library.js').then((library) => library.buildWysiwygEditor);

function cancelFeedback() {
  if (viewState.wysiwygDebounce !== null) clearTimeout(viewState.wysiwygDebounce);
  viewState.wysiwygDebounce = null;
}

function columnWidth() {
  const width = appState.settings.contentWidth;
  return width === 0 ? '100%' : `${width}px`;
}

// The library's own form of the opening text is no edit: it stands for the opening text.
function textOf(session, markdown) {
  return markdown === session.normalised ? session.openingText : markdown;
}

// The record takes the text only when it differs: the library also reports changes that
// write the same Markdown (heading ids set after loading, say), and those mark nothing.
function feedBack(session, text) {
  viewState.wysiwygDebounce = null;
  if (viewState.wysiwygSession !== session) return;
  const doc = appState.active === session.docId ? findDocument(session.docId) : null;
  if (doc && doc.text !== text) {
    doc.text = text;
    doc.dirty = true;
    documentChanged();
  }
  buildToc();
  byId('wc').textContent = wordCountText(text);
}

function onReport(session, markdown) {
  if (viewState.wysiwygSession !== session) return;
  const text = textOf(session, markdown);
  session.markdown = text;
  cancelFeedback();
  viewState.wysiwygDebounce = setTimeout(() => feedBack(session, text), WYSIWYG_FEEDBACK_DELAY_MS);
}

// Ends the current editor. The field and the pending feedback are cleared at once: an
// editor made while the library is still destroying this one must neither be destroyed
// again nor lose its feedback to this call. The view is emptied once the library has
// finished. A session still being built is dropped at once: its editor is destroyed when
// it arrives.
export async function destroyWysiwygEditor() {
  const editor = viewState.wysiwygEditor;
  viewState.wysiwygEditor = null;
  viewState.wysiwygSession = null;
  cancelFeedback();
  if (editor) {
    try {
      await editor.destroy();
    } catch {
      // The editor is gone for the page either way.
    }
  }
  // A newer editor may have been made while this one was being destroyed.
  if (!viewState.wysiwygSession) {
    const view = byId('wysiwyg-view');
    if (view) view.replaceChildren();
  }
}

// Opens an editor on the document's text ({ id, text }); its edits go to that document
// only, whichever is active by the time the editor is ready. Answers the new editor, or
// null when it cannot be built (or was given up meanwhile).
export async function createWysiwygEditor(doc, { load = loadLibrary } = {}) {
  await destroyWysiwygEditor();
  const view = byId('wysiwyg-view');
  if (!view) return null;
  const openingText = doc.text || '';
  const session = { docId: doc.id, openingText, markdown: openingText, normalised: null };
  viewState.wysiwygSession = session;
  let editor;
  try {
    const build = await load();
    if (viewState.wysiwygSession !== session) return null;
    editor = await build({ root: view, text: openingText, onMarkdown: (markdown) => onReport(session, markdown) });
  } catch (error) {
    console.error('Milkdown init failed:', error);
    return null;
  }
  if (viewState.wysiwygSession !== session) {
    await editor.destroy().catch(() => {});
    return null;
  }
  // The library writes Markdown its own way: its form of the opening text is no edit.
  session.normalised = editor.markdown();
  viewState.wysiwygEditor = editor;
  const column = editor.column();
  if (column) column.style.maxWidth = columnWidth();
  return editor;
}

// The editor's Markdown as of now: changes the library has not reported yet included.
// While the document is as it was opened, that is the opening text itself.
function currentMarkdown(session) {
  const editor = viewState.wysiwygEditor;
  if (!editor || session.normalised === null) return session.markdown;
  let markdown;
  try {
    markdown = editor.markdown();
  } catch {
    return session.markdown;
  }
  session.markdown = textOf(session, markdown);
  return session.markdown;
}

// The latest Markdown of the editor; empty without one.
export function getWysiwygMarkdown() {
  const session = viewState.wysiwygSession;
  return session ? currentMarkdown(session) : '';
}

// The editor's text when it was made for this document, else null.
export function wysiwygTextFor(doc) {
  const session = viewState.wysiwygSession;
  if (!doc || !session || session.docId !== doc.id) return null;
  return currentMarkdown(session);
}

// Whether the editor's text differs from what it opened with (the write-back's question).
export function wysiwygEdited() {
  const session = viewState.wysiwygSession;
  return Boolean(session) && currentMarkdown(session) !== session.openingText;
}
