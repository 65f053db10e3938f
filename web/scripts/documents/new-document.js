// A new, unsaved document that opens in the source editor.
import { appState } from '../shell/state.js';
import { showToast } from '../shell/toast.js';
import { toggleSourceMode } from '../editing/view-modes.js';
import { activateFile } from './activation.js';
import { newDocumentId } from './records.js';
import { renderTabs } from './tab-strip.js';

export const NEW_DOCUMENT_TEXT = '# 新文档\n\n在此开始编写...\n';

// Numbered by the count of open documents, not by a running counter: names may repeat.
export async function newDocument() {
  const doc = {
    id: newDocumentId(),
    name: `未命名-${appState.files.length + 1}.md`,
    size: NEW_DOCUMENT_TEXT.length,
    text: NEW_DOCUMENT_TEXT,
    loaded: true,
    path: null,
    encoding: 'utf-8',
    dirty: true,
  };
  appState.files.push(doc);
  await activateFile(doc.id);
  toggleSourceMode();
  renderTabs();
  showToast('已创建新文档');
}
