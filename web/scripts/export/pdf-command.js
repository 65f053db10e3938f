// The PDF command: the native route first; the image-based route when the native one is
// unavailable, fails to start, or its save dialog was cancelled.
import { appState } from '../shell/state.js';
import { isDesktop, bridgeMember } from '../shell/bridge.js';
import { showToast } from '../shell/toast.js';
import { activeDocument } from '../shell/active-document.js';
import { failureText } from './failure-text.js';
import { exportPdfNative } from './pdf-native.js';
import { exportPdfFallback } from './pdf-fallback.js';

export async function exportPdf() {
  if (appState.active == null) {
    showToast('请先打开文件');
    return;
  }
  const doc = activeDocument();
  if (!doc) return;
  if (isDesktop && bridgeMember('webviewWindow')) {
    try {
      if (await exportPdfNative(doc)) return;
    } catch (error) {
      // Replaced at once by the image-based route's own first toast.
      showToast(`原生 PDF 导出失败，正在回退 HTML 截图方案: ${failureText(error)}`);
    }
  }
  await exportPdfFallback();
}
