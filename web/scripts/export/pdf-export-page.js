// The script of pdf-export.html, the hidden window of the native PDF export. It takes the
// payload stored under the token in its address, lays the article out with the main page's
// styles and its own print rules, waits for fonts, images and layout, and asks the host to
// print this window into the chosen file. The host reports the printing's outcome; this page
// reports only its own failures. Of the main page's modules it uses only the sanitiser: the
// payload is text any page holding the bridge could have stored, and this page holds the
// bridge too.
import { EXTRA_PRINT_STYLE } from './print-style.js';
import { waitForAssets } from './image-wait.js';
import { sanitizeHtml } from '../reading/sanitize-html.js';

const SETTLE_MS = 120;

function errorText(error) {
  if (error && typeof error === 'object' && typeof error.message === 'string' && error.message) return error.message;
  return String(error);
}

export async function waitForReady(root) {
  await waitForAssets(root);
  await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
}

// Emits the failure to every window, then closes this one; neither step may stop the other.
export async function finish(bridge, outcome) {
  try {
    await bridge.event.emit('pdf-export-done', outcome);
  } catch {
    /* the main window's time-out ends the export */
  }
  try {
    await bridge.window.getCurrentWindow().close();
  } catch {
    /* nothing more this page can do */
  }
}

function applyPayload(payload) {
  document.title = payload.title || 'PDF Export';
  document.documentElement.setAttribute('data-theme', payload.theme || 'light');
  for (const href of payload.links || []) {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = href;
    document.head.appendChild(link);
  }
  const style = document.createElement('style');
  style.textContent = (payload.styles || '') + EXTRA_PRINT_STYLE;
  document.head.appendChild(style);
  document.getElementById('content').innerHTML = sanitizeHtml(payload.articleHtml || '');
}

export async function main(win = window) {
  const bridge = win.__QUIRN__;
  if (!bridge) return;
  const token = new URL(win.location.href).searchParams.get('token');
  try {
    if (!token) throw new Error('Missing export token');
    const payload = JSON.parse(await bridge.core.invoke('take_pdf_export_payload', { token }));
    applyPayload(payload);
    await waitForReady(document.getElementById('content'));
    await bridge.core.invoke('print_current_window_to_pdf', { filePath: payload.savePath, token });
  } catch (error) {
    await finish(bridge, { token, ok: false, error: errorText(error) });
  }
}
