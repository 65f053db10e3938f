// The frameless window's own buttons: minimise, maximise (whose icon follows the window's
// state), close, and the double-click on the title bar. What closing involves is handed in.
import { byId, elementOf } from './helpers.js';
import { currentWindow } from './bridge.js';

const MAXIMIZE_ICON =
  '<svg viewBox="0 0 10 10"><rect x="1" y="1" width="8" height="8" rx="0.5"/></svg>';
const RESTORE_ICON =
  '<svg viewBox="0 0 10 10">' +
  '<rect x="2.75" y="0.25" width="7" height="7" rx="0.5" stroke-width="1"/>' +
  '<rect x="0.25" y="2.75" width="7" height="7" rx="0.5" stroke-width="1"/></svg>';

// Failures of the window's answer leave the button as it was.
export async function updateMaximizeButton() {
  let maximized;
  try {
    maximized = await currentWindow.isMaximized();
  } catch {
    return;
  }
  const button = byId('win-maximize');
  if (!button) return;
  button.innerHTML = maximized ? RESTORE_ICON : MAXIMIZE_ICON;
  button.title = maximized ? '还原' : '最大化';
}

async function toggleMaximize() {
  try {
    if (await currentWindow.isMaximized()) await currentWindow.unmaximize();
    else await currentWindow.maximize();
  } catch {
    // A refused window operation is not reported.
  }
}

// Presses inside the drag region reach the host's own drag script, which already toggles
// maximise on a double press; toggling here too would undo it. The nearest element that
// says drag or no-drag decides, as it does for the host.
function inDragRegion(target) {
  let node = elementOf(target);
  while (node) {
    const value = node.ownerDocument.defaultView.getComputedStyle(node).getPropertyValue('--app-region').trim();
    if (value === 'drag' || value === 'no-drag') return value === 'drag';
    node = node.parentElement;
  }
  return false;
}

// onClose runs on the close button; it decides whether the window really closes.
export function setupWindowButtons({ onClose }) {
  byId('win-minimize').addEventListener('click', () => {
    Promise.resolve().then(() => currentWindow.minimize()).catch(() => {});
  });
  byId('win-maximize').addEventListener('click', toggleMaximize);
  byId('win-close').addEventListener('click', onClose);
  byId('titlebar-left').addEventListener('dblclick', (event) => {
    if (!inDragRegion(event.target)) toggleMaximize();
  });
}

// The maximise button follows the window's real state: once now and after every resize.
export function followMaximizedState() {
  Promise.resolve()
    .then(() => currentWindow.onResized(() => { updateMaximizeButton(); }))
    .catch(() => {});
  return updateMaximizeButton();
}
