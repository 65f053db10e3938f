// The top bar's export menu and the dispatch of its items by format. An export is not
// waited for here: each reports through its own toasts.
import { appState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { showToast } from '../shell/toast.js';
import { activeDocument } from '../shell/active-document.js';
import { exportPdf } from './pdf-command.js';
import { exportWord } from './word-export.js';
import { exportHtml } from './html-export.js';
import { exportMarkdown } from './markdown-export.js';

// The PDF command looks the active document up again itself.
const EXPORTS = {
  pdf: () => exportPdf(),
  docx: exportWord,
  html: exportHtml,
  md: exportMarkdown,
};

const menu = () => byId('export-dropdown');

export function closeExportMenu() {
  menu()?.classList.remove('on');
}

// The menu's right edge lines up with the button's; placed only as it opens.
function openExportMenu() {
  const rect = byId('export-btn').getBoundingClientRect();
  const dropdown = menu();
  dropdown.style.top = `${rect.bottom + 4}px`;
  dropdown.style.left = 'auto';
  dropdown.style.right = `${window.innerWidth - rect.right}px`;
  dropdown.classList.add('on');
}

// Without an open document the menu stays open, so another item can be tried after opening one.
export function exportActive(format) {
  if (appState.active == null) {
    showToast('请先打开文件');
    return;
  }
  const doc = activeDocument();
  if (!doc) return;
  closeExportMenu();
  const start = Object.hasOwn(EXPORTS, format) ? EXPORTS[format] : null;
  if (start) start(doc);
}

export function setupExportMenu() {
  const button = byId('export-btn');
  const dropdown = menu();
  if (!button || !dropdown) return;
  button.addEventListener('click', () => {
    if (dropdown.classList.contains('on')) closeExportMenu();
    else openExportMenu();
  });
  dropdown.addEventListener('click', (event) => {
    const item = event.target.closest?.('.export-dd-item');
    if (item) exportActive(item.getAttribute('data-format'));
  });
  document.addEventListener('click', (event) => {
    if (!dropdown.classList.contains('on')) return;
    if (dropdown.contains(event.target) || button.contains(event.target)) return;
    closeExportMenu();
  });
}
