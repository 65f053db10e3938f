// Word export: the export article in a small light HTML document, turned into a DOCX by
// the converter, then written through the host or downloaded.
import { isDesktop, saveDialog } from '../shell/bridge.js';
import { bytesToBase64 } from '../shell/helpers.js';
import { showToast } from '../shell/toast.js';
import { failureText } from './failure-text.js';
import { exportBaseName } from './base-name.js';
import { buildExportArticle } from './export-article.js';
import { WORD_DOCUMENT_STYLE } from './document-styles.js';
import { downloadBlob, writeBinaryFile } from './host-files.js';
import { loadWordLibrary } from './word-library.js';
import { WORD_FILTERS } from './save-filters.js';

export function buildWordSource(article) {
  return '<!DOCTYPE html><html><head><meta charset="utf-8">'
    + `<style>${WORD_DOCUMENT_STYLE}</style></head><body>${article.outerHTML}</body></html>`;
}

async function blobBase64(blob) {
  return bytesToBase64(await blob.arrayBuffer());
}

// The document is converted before the dialog opens: the path is asked for last.
export async function exportWord(doc) {
  const converter = await loadWordLibrary();
  if (!converter) {
    showToast('DOCX 导出组件未加载');
    return;
  }
  showToast('正在生成 Word 文档…');
  const fileName = `${exportBaseName(doc.name)}.docx`;
  try {
    const blob = converter.asBlob(buildWordSource(await buildExportArticle()));
    if (!isDesktop) {
      downloadBlob(blob, fileName);
      showToast('Word 文档已下载');
      return;
    }
    const dataB64 = await blobBase64(blob);
    const path = await saveDialog({ defaultPath: fileName, filters: WORD_FILTERS });
    if (!path) return;
    await writeBinaryFile(path, dataB64);
    showToast('Word 文档已导出');
  } catch (error) {
    showToast(`Word 导出失败: ${failureText(error)}`);
  }
}
