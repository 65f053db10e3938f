// One toast at the lower right; a new message replaces the shown one at once.
import { byId } from './helpers.js';

const TOAST_MS = 2200;
let hideTimer = null;

export function showToast(message) {
  const toast = byId('toast');
  if (!toast) return;
  toast.textContent = message;
  toast.classList.add('on');
  clearTimeout(hideTimer);
  hideTimer = setTimeout(() => {
    hideTimer = null;
    toast.classList.remove('on');
  }, TOAST_MS);
}
