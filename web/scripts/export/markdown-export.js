// Markdown export: the current text as the editor holds it, saved or not, written under a
// path of the user's choosing. Unlike saving under a new name it leaves the document's
// path, name and unsaved mark as they were.
import { isDesktop, saveDialog } from '../shell/bridge.js';
import { showToast } from '../shell/toast.js';
import { failureText } from './failure-text.js';
import { getCurrentText } from '../editing/current-text.js';
import { downloadBlob, writeTextFile } from './host-files.js';
import { MARKDOWN_FILTERS } from './save-filters.js';

export async function exportMarkdown(doc) {
  const text = getCurrentText();
  try {
    // In a plain browser the dialog answers the proposed name at once.
    const path = await saveDialog({ defaultPath: doc.name, filters: MARKDOWN_FILTERS });
    if (!path) return;
    if (!isDesktop) {
      downloadBlob(new Blob([text], { type: 'text/markdown' }), doc.name);
      showToast('Markdown 已下载');
      return;
    }
    await writeTextFile(path, text);
    showToast('Markdown 已保存');
  } catch (error) {
    showToast(`Markdown 导出失败: ${failureText(error)}`);
  }
}
