// Leaving an editor after a change writes a document that has a file at once.
import { isDesktop, invokeCommand } from '../shell/bridge.js';
import { showToast } from '../shell/toast.js';
import { documentChanged } from './document-changes.js';

// Not awaited by the caller: the view changes at once, the outcome arrives as a toast.
export async function writeBack(doc) {
  if (!isDesktop || !doc.path) return;
  const content = doc.text;
  let result;
  try {
    result = await invokeCommand('write_file', { filePath: doc.path, content });
  } catch {
    result = null;
  }
  if (!result || result.error) {
    showToast('自动保存失败');
    return;
  }
  // Text changed while the write was under way is still unsaved.
  if (doc.text === content) doc.dirty = false;
  documentChanged();
  showToast('已保存');
}
