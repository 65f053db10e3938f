// The native PDF: the export article goes to the host under a fresh token, a hidden window
// on pdf-export.html lays it out and has the host print it into the chosen file, and the
// host's pdf-export-done event (or a time-out) ends the export. One runs at a time.
import { viewState } from '../shell/state.js';
import { isDesktop, invokeCommand, saveDialog, bridgeMember } from '../shell/bridge.js';
import { showToast } from '../shell/toast.js';
import { exportBaseName } from './base-name.js';
import { buildExportArticle } from './export-article.js';
import { buildPdfPayload, newExportToken } from './pdf-payload.js';
import { PDF_FILTERS } from './save-filters.js';
import { closeExportWindow, openExportWindow } from './pdf-export-window.js';

export const PDF_EXPORT_TIMEOUT_MS = 120000;

export function nativePdfAvailable() {
  const windows = bridgeMember('webviewWindow');
  const events = bridgeMember('event');
  return Boolean(isDesktop && windows && typeof windows.WebviewWindow === 'function'
    && events && typeof events.listen === 'function');
}

export function outcomeMessage(payload) {
  if (payload.ok === true) return 'PDF 已导出';
  return `PDF 导出失败: ${payload.error || '未知错误'}`;
}

// One export's token, listener and timer, and the steps that end it.
function createRun(token) {
  let ended;
  const run = { token, unlisten: null, timer: null, finished: false, ended: new Promise((resolve) => { ended = resolve; }) };

  // The host never expires payloads: one that no export page will take is taken back.
  run.discard = async () => {
    try {
      await invokeCommand('take_pdf_export_payload', { token });
    } catch {
      /* nothing left to take */
    }
  };

  const stopListening = () => {
    const stop = run.unlisten;
    run.unlisten = null;
    if (stop) stop();
  };

  // The first of outcome, time-out and failed start ends the run. It is marked ended before
  // any wait, so that another coming meanwhile finds it ended and says nothing.
  const end = () => {
    if (run.finished) return false;
    run.finished = true;
    ended();
    viewState.pdfExportRunning = false;
    clearTimeout(run.timer);
    stopListening();
    return true;
  };

  // takeBack: the payload may still be unread (the time-out).
  run.finish = async (message, { takeBack = false } = {}) => {
    if (!end()) return;
    if (takeBack) await run.discard();
    // The host closes the window after printing; this also covers every other end.
    await closeExportWindow();
    showToast(message);
  };

  run.cleanUp = async () => {
    end();
    await run.discard();
    await closeExportWindow();
  };

  run.onOutcome = (event) => {
    const payload = (event && event.payload) || {};
    // Outcomes of another export (an earlier, timed-out one) are not this one's.
    if (payload.token !== token) return;
    run.finish(outcomeMessage(payload));
  };
  return run;
}

// Resolves true when an export started or one is already running, false when the save
// dialog was cancelled; rejects, after cleaning up, when the route cannot start.
export async function exportPdfNative(doc) {
  if (!nativePdfAvailable()) throw new Error('Native PDF export unavailable');
  if (viewState.pdfExportRunning) {
    showToast('PDF 正在后台导出');
    return true;
  }
  const title = `${exportBaseName(doc.name)}.pdf`;
  const savePath = await saveDialog({ defaultPath: title, filters: PDF_FILTERS });
  if (!savePath) return false;

  // Running from here: building the article can wait seconds for its code's colours.
  viewState.pdfExportRunning = true;
  let article;
  try {
    article = await buildExportArticle();
  } catch (error) {
    viewState.pdfExportRunning = false;
    throw error;
  }
  const run = createRun(newExportToken());
  const payload = buildPdfPayload({ name: doc.name, article, savePath });
  try {
    await invokeCommand('put_pdf_export_payload', { token: run.token, payload });
    // A window left from an earlier export would hold the label.
    await closeExportWindow();
    // Listening before the window exists: an early outcome cannot be missed.
    run.unlisten = await bridgeMember('event').listen('pdf-export-done', run.onOutcome);
    run.timer = setTimeout(() => run.finish('PDF 导出超时', { takeBack: true }), PDF_EXPORT_TIMEOUT_MS);
    // A window that never reports its creation is ended by the time-out, with no fallback.
    await Promise.race([openExportWindow(run.token), run.ended]);
  } catch (error) {
    await run.cleanUp();
    throw error;
  }
  // An outcome that came first has already said how it ended.
  if (!run.finished) showToast('PDF 已开始后台导出');
  return true;
}
