// The hidden export window of the native PDF: opened on pdf-export.html with the token in
// its address, found and closed by its label.
import { isDesktop, bridgeMember } from '../shell/bridge.js';

export const EXPORT_WINDOW_LABEL = 'pdf-export';

export function exportWindowOptions(token) {
  return {
    url: `pdf-export.html?token=${encodeURIComponent(token)}`,
    visible: false,
    width: 960,
    height: 1400,
    decorations: false,
    focus: false,
    skipTaskbar: true,
    title: 'PDF Export',
  };
}

// A window already gone, or one that will not close, is no reason to stop an export.
export async function closeExportWindow() {
  const windows = bridgeMember('webviewWindow');
  if (!isDesktop || !windows || typeof windows.getByLabel !== 'function') return;
  try {
    const found = await windows.getByLabel(EXPORT_WINDOW_LABEL);
    if (found) await found.close();
  } catch {
    /* ignored: see above */
  }
}

// Resolves once the new window exists; rejects with the shell's reason when it cannot be
// made. Both listeners are set before the creation can report: the constructor only
// starts it. Whichever answers, the other goes too: it never will answer (once the
// listening has settled, when the answer came before).
export function openExportWindow(token) {
  const { WebviewWindow } = bridgeMember('webviewWindow');
  const created = new WebviewWindow(EXPORT_WINDOW_LABEL, exportWindowOptions(token));
  return new Promise((resolve, reject) => {
    let answered = false;
    let stops = [];
    const stopListening = () => {
      for (const stop of stops.splice(0)) if (typeof stop === 'function') stop();
    };
    const once = (settle) => (event) => {
      if (answered) return;
      answered = true;
      stopListening();
      settle(event);
    };
    Promise.all([
      created.once('quirn://created', once(() => resolve())),
      created.once('quirn://error', once((event) => {
        reject(new Error((event && event.payload) || 'Failed to create export window'));
      })),
    ]).then((unlisten) => {
      stops = unlisten;
      if (answered) stopListening();
    }, reject);
  });
}
