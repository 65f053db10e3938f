// The image-based PDF: html2pdf.js pictures the stage (html2canvas) and cuts the pictures
// into A4 pages (jsPDF). It runs in a plain browser, when the native route cannot start,
// and after the native route's save dialog was cancelled.
import { isDesktop, saveDialog } from '../shell/bridge.js';
import { bytesToBase64 } from '../shell/helpers.js';
import { showToast } from '../shell/toast.js';
import { loadPdfLibrary } from '../shell/pdf-library.js';
import { activeDocument } from '../shell/active-document.js';
import { failureText } from './failure-text.js';
import { appState } from '../shell/state.js';
import { exportBaseName } from './base-name.js';
import { writeBinaryFile } from './host-files.js';
import { captureFitsCanvas, pdfCanvasScale } from './pdf-scale.js';
import { createPdfStage } from './pdf-stage.js';
import { waitForAssets } from './image-wait.js';
import { PDF_FILTERS } from './save-filters.js';

const KEEP_WHOLE = ['pre', 'blockquote', 'table', 'img', '.katex-display', 'h1', 'h2', 'h3', 'h4'];

// Read when the capture starts: the scale follows the laid-out height, the background the
// theme (so dark pages stay dark), the width the stage's.
export function pdfOptions(stage, shell, filename) {
  return {
    margin: [0, 0, 0, 0],
    filename,
    image: { type: 'jpeg', quality: 0.92 },
    pagebreak: { mode: ['css', 'legacy'], avoid: KEEP_WHOLE },
    html2canvas: {
      scale: pdfCanvasScale(shell.scrollHeight),
      useCORS: true,
      logging: false,
      backgroundColor: window.getComputedStyle(shell).backgroundColor,
      width: stage.scrollWidth,
      windowWidth: stage.scrollWidth,
    },
    jsPDF: { unit: 'mm', format: 'a4', orientation: 'portrait', compress: true },
  };
}

async function writePdf(html2pdf, shell, options, filename) {
  const blob = await html2pdf().set(options).from(shell).outputPdf('blob');
  const dataB64 = bytesToBase64(await blob.arrayBuffer());
  // Asked only now that the rendering is done.
  const path = await saveDialog({ defaultPath: filename, filters: PDF_FILTERS });
  if (!path) return;
  await writeBinaryFile(path, dataB64);
  showToast('PDF 已导出');
}

export async function exportPdfFallback() {
  if (appState.active == null) {
    showToast('请先打开文件');
    return;
  }
  const doc = activeDocument();
  if (!doc) return;
  showToast('PDF 正在后台导出');
  const filename = `${exportBaseName(doc.name)}.pdf`;
  let stage = null;
  try {
    const made = await createPdfStage();
    stage = made.stage;
    await waitForAssets(stage);
    const html2pdf = await loadPdfLibrary();
    const options = pdfOptions(stage, made.shell, filename);
    const { scale, width } = options.html2canvas;
    if (!captureFitsCanvas(width, made.shell.scrollHeight, scale)) throw new Error('文档过长，超出截图画布上限');
    if (isDesktop) {
      await writePdf(html2pdf, made.shell, options, filename);
    } else {
      await html2pdf().set(options).from(made.shell).save();
      showToast('PDF 已下载');
    }
  } catch (error) {
    showToast(`PDF 导出失败: ${failureText(error)}`);
  } finally {
    stage?.remove();
  }
}
