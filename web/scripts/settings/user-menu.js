// The user menu: a small drop-down under the title bar's user button.
import { byId } from '../shell/helpers.js';

// The gap between the button's bottom edge and the menu.
const MENU_GAP_PX = 4;

export function closeUserMenu() {
  byId('user-dropdown').classList.remove('on');
  byId('user-btn').classList.remove('on');
}

// The menu's right edge lines up with the button's.
export function toggleUserMenu() {
  const menu = byId('user-dropdown');
  const button = byId('user-btn');
  if (menu.classList.contains('on')) {
    closeUserMenu();
    return;
  }
  const rect = button.getBoundingClientRect();
  menu.style.top = `${rect.bottom + MENU_GAP_PX}px`;
  menu.style.right = `${window.innerWidth - rect.right}px`;
  menu.style.left = 'auto';
  menu.classList.add('on');
  button.classList.add('on');
}

// actions: the entries' data-action values, each with what it does.
export function setupUserMenu(actions) {
  const menu = byId('user-dropdown');
  const button = byId('user-btn');
  button.addEventListener('click', (event) => {
    event.stopPropagation();
    toggleUserMenu();
  });
  document.addEventListener('click', (event) => {
    if (!menu.contains(event.target) && !button.contains(event.target)) closeUserMenu();
  });
  menu.addEventListener('click', (event) => {
    const item = event.target.closest('.user-dd-item');
    if (!item) return;
    closeUserMenu();
    actions[item.dataset.action]?.();
  });
}
