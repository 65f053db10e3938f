// The tab strip's own right-click menu with its three bulk closes.
import { appState, viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { confirmDialog } from '../shell/confirm-dialog.js';
import { putEditorAway } from '../editing/open-editor.js';
import { activateFile, syncEditorToFile } from './activation.js';
import { leaveEditorOfClosedDocument, showWelcome } from './closing.js';
import { idFromAttribute } from './records.js';
import { renderTabs } from './tab-strip.js';

const ITEMS = [
  ['close-all', '关闭所有页签'],
  ['close-right', '关闭右边的所有页签'],
  ['close-others', '关闭所有页签仅保留当前'],
];

const countDirty = (docs) => docs.filter((doc) => doc.dirty).length;

export async function closeAllTabs() {
  syncEditorToFile({ skipEmptyWysiwyg: true });
  const dirty = countDirty(appState.files);
  if (dirty > 0 && !(await confirmDialog(`有 ${dirty} 个未保存的文件，确定关闭所有吗？`))) return;
  putEditorAway();
  appState.files.splice(0);
  showWelcome();
  renderTabs();
}

export async function closeTabsToRight(targetId) {
  const at = appState.files.findIndex((doc) => doc.id === targetId);
  if (at < 0) return;
  const dirty = countDirty(appState.files.slice(at + 1));
  if (dirty > 0 && !(await confirmDialog(`右边有 ${dirty} 个未保存的文件，确定关闭吗？`))) return;
  const index = appState.files.findIndex((doc) => doc.id === targetId);
  if (index < 0) return;
  appState.files.splice(index + 1);
  if (!appState.files.some((doc) => doc.id === appState.active)) {
    leaveEditorOfClosedDocument();
    activateFile(targetId);
  }
  renderTabs();
}

export async function closeOtherTabs(targetId) {
  const target = appState.files.find((doc) => doc.id === targetId);
  if (!target) return;
  const dirty = countDirty(appState.files.filter((doc) => doc !== target));
  if (dirty > 0 && !(await confirmDialog(`有 ${dirty} 个未保存的文件，确定关闭吗？`))) return;
  if (!appState.files.includes(target)) return;
  if (appState.active !== targetId) leaveEditorOfClosedDocument();
  appState.files.splice(0, appState.files.length, target);
  appState.active = targetId;
  activateFile(targetId);
  renderTabs();
}

const ACTIONS = {
  'close-all': () => closeAllTabs(),
  'close-right': closeTabsToRight,
  'close-others': closeOtherTabs,
};

function hideMenu(menu) {
  menu.classList.remove('on');
  viewState.tabContextTarget = null;
}

export function createTabContextMenu() {
  const menu = document.createElement('div');
  menu.id = 'tab-ctx-menu';
  menu.className = 'tab-ctx-menu';
  for (const [action, text] of ITEMS) {
    const item = document.createElement('button');
    item.className = 'tab-ctx-item';
    item.dataset.action = action;
    item.textContent = text;
    menu.appendChild(item);
  }
  document.body.appendChild(menu);

  byId('tabs').addEventListener('contextmenu', (event) => {
    event.preventDefault();
    const tab = event.target.closest('.tab');
    if (!tab) return;
    viewState.tabContextTarget = idFromAttribute(tab.dataset.id);
    menu.style.left = `${event.clientX}px`;
    menu.style.top = `${event.clientY}px`;
    menu.classList.add('on');
  });

  // The page-wide click below clears the target while a confirmation is open, so the
  // action keeps the one it was chosen for.
  menu.addEventListener('click', async (event) => {
    const item = event.target.closest('.tab-ctx-item');
    if (!item) return;
    const target = viewState.tabContextTarget;
    try {
      await ACTIONS[item.dataset.action](target);
    } finally {
      hideMenu(menu);
    }
  });

  document.addEventListener('click', () => hideMenu(menu));
  return menu;
}
