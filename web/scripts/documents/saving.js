// Saving the active document: in place, under a new name for a document without a file,
// or as a download in a plain browser. The host writes UTF-8 whatever the document's
// encoding was.
import { viewState } from '../shell/state.js';
import { isDesktop, invokeCommand, saveDialog } from '../shell/bridge.js';
import { showToast } from '../shell/toast.js';
import { renderActiveDocument } from '../reading/reading-area.js';
import { updateModeButtons } from '../editing/mode-buttons.js';
import { openEditorText } from '../editing/current-text.js';
import { documentChanged } from '../editing/document-changes.js';
import { activeDocument, errorText } from './records.js';
import { renderTabs } from './tab-strip.js';

export const SAVE_FILTERS = [{ name: 'Markdown', extensions: ['md', 'markdown', 'txt'] }];

export function lastPathSegment(path) {
  return String(path).split(/[\\/]/).pop();
}

// The open editor's text goes into the record before the write; the editor stays open. A
// text that differs makes the record unsaved here already: a failed write or a cancelled
// dialog leaves it unsaved, and the editor's own pending take-back finds nothing left to
// take. The reading area behind the editor follows the text, except behind the split
// view, whose own preview follows when its pause ends.
function takeEditorText(doc) {
  const text = openEditorText();
  if (text === null || text === doc.text) return;
  doc.text = text;
  doc.dirty = true;
  documentChanged();
  if (viewState.viewMode !== 'split') renderActiveDocument(doc);
}

class WriteFailed extends Error {}

async function writeText(path, content) {
  const result = await invokeCommand('write_file', { filePath: path, content });
  if (!result || result.error) throw new WriteFailed(result ? result.error : 'no answer');
}

function saved(doc, content, message) {
  // Text changed while the write was under way is still unsaved.
  if (doc.text === content) doc.dirty = false;
  renderTabs();
  updateModeButtons();
  showToast(message);
}

function download(doc) {
  const blob = new Blob([doc.text], { type: 'text/markdown;charset=utf-8' });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = doc.name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(url);
  saved(doc, doc.text, '文件已下载');
}

// A failed write changes nothing about the document: it keeps its unsaved mark (and a new
// document keeps having no file), so the closing checks still count it.
export async function saveActiveFile() {
  const doc = activeDocument();
  if (!doc) return;
  takeEditorText(doc);
  if (!isDesktop) {
    download(doc);
    return;
  }
  try {
    if (doc.path) {
      const content = doc.text;
      await writeText(doc.path, content);
      saved(doc, content, '文件已保存');
      return;
    }
    const path = await saveDialog({ defaultPath: doc.name, filters: SAVE_FILTERS });
    if (!path) return;
    const content = doc.text;
    await writeText(path, content);
    doc.path = path;
    doc.name = lastPathSegment(path);
    saved(doc, content, '文件已保存');
  } catch (error) {
    showToast(`保存失败: ${errorText(error)}`);
  }
}
