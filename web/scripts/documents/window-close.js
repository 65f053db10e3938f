// Closing the whole window: open editors give their text to the active document first,
// then unsaved documents are asked about. Nothing is saved on this road.
import { appState } from '../shell/state.js';
import { currentWindow } from '../shell/bridge.js';
import { confirmDialog } from '../shell/confirm-dialog.js';
import { activeDocument } from '../shell/active-document.js';
import { openEditorText } from '../editing/current-text.js';
import { documentChanged } from '../editing/document-changes.js';

// Open editors may hold text that has not reached the document yet.
function takeOpenEditorText() {
  const doc = activeDocument();
  if (!doc) return;
  const text = openEditorText({ skipEmptyWysiwyg: true });
  if (typeof text === 'string' && text !== doc.text) {
    doc.text = text;
    doc.dirty = true;
    // The question below is asked with the tabs showing the mark.
    documentChanged();
  }
}

export function unsavedCloseMessage(names) {
  return `以下文件有未保存的更改：\n${names.join('、')}\n\n确定关闭吗？`;
}

// OK discards the changes.
export async function closeWindowWithCheck() {
  takeOpenEditorText();
  const dirty = appState.files.filter((file) => file.dirty);
  if (dirty.length > 0) {
    const confirmed = await confirmDialog(unsavedCloseMessage(dirty.map((file) => file.name)));
    if (!confirmed) return;
  }
  try {
    await currentWindow.close();
  } catch {
    // A refused close is not reported.
  }
}
