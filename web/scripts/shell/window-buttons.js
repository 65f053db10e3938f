// The frameless window's own chrome: the three window buttons, the double-click on the
// title bar, and the close button's check for unsaved documents.
import { appState, viewState } from './state.js';
import { byId } from './helpers.js';
import { currentWindow } from './bridge.js';
import { confirmDialog } from './confirm-dialog.js';

const MAXIMIZE_ICON =
  '<svg viewBox="0 0 10 10"><rect x="1" y="1" width="8" height="8" rx="0.5"/></svg>';
const RESTORE_ICON =
  '<svg viewBox="0 0 10 10">' +
  '<rect x="2.75" y="0.25" width="7" height="7" rx="0.5" stroke-width="1"/>' +
  '<rect x="0.25" y="2.75" width="7" height="7" rx="0.5" stroke-width="1"/></svg>';

// The WYSIWYG editor lives in its own module; until one is handed over, nothing is taken.
let wysiwygMarkdown = () => '';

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
  let node = target && target.nodeType === 1 ? target : target && target.parentElement;
  while (node) {
    const value = node.ownerDocument.defaultView.getComputedStyle(node).getPropertyValue('--app-region').trim();
    if (value === 'drag' || value === 'no-drag') return value === 'drag';
    node = node.parentElement;
  }
  return false;
}

function takeEditorText(doc, text) {
  if (typeof text === 'string' && text !== doc.text) {
    doc.text = text;
    doc.dirty = true;
  }
}

function readWysiwygMarkdown() {
  try {
    return wysiwygMarkdown();
  } catch {
    return '';
  }
}

// Open editors may hold text that has not reached the document yet.
function takeOpenEditorText() {
  const doc = appState.files.find((file) => file.id === appState.active);
  if (!doc) return;
  if (viewState.viewMode === 'source') {
    takeEditorText(doc, byId('source-code')?.value);
  } else if (viewState.viewMode === 'split') {
    takeEditorText(doc, byId('split-textarea')?.value);
  } else if (viewState.viewMode === 'wysiwyg') {
    const markdown = readWysiwygMarkdown();
    if (markdown) takeEditorText(doc, markdown);
  }
}

export function unsavedCloseMessage(names) {
  return `以下文件有未保存的更改：\n${names.join('、')}\n\n确定关闭吗？`;
}

// Nothing is saved on this road: OK discards the changes.
export async function closeWindowWithCheck() {
  takeOpenEditorText();
  const dirty = appState.files.filter((file) => file.dirty);
  if (dirty.length > 0) {
    const confirmed = await confirmDialog(unsavedCloseMessage(dirty.map((file) => file.name)));
    if (!confirmed) return;
  }
  try {
    await currentWindow.close();
  } catch {
    // A refused close is not reported.
  }
}

export function setupWindowControls({ getWysiwygMarkdown } = {}) {
  if (getWysiwygMarkdown) wysiwygMarkdown = getWysiwygMarkdown;
  byId('win-minimize').addEventListener('click', () => {
    Promise.resolve().then(() => currentWindow.minimize()).catch(() => {});
  });
  byId('win-maximize').addEventListener('click', toggleMaximize);
  byId('win-close').addEventListener('click', closeWindowWithCheck);
  byId('titlebar-left').addEventListener('dblclick', (event) => {
    if (!inDragRegion(event.target)) toggleMaximize();
  });
}

// The button follows the window's real state: once now and after every resize.
export function setupWindowChrome(options) {
  setupWindowControls(options);
  Promise.resolve()
    .then(() => currentWindow.onResized(() => { updateMaximizeButton(); }))
    .catch(() => {});
  return updateMaximizeButton();
}
