// One toast at the lower right; a new message replaces the shown one at once.
import { byId } from './helpers.js';

const TOAST_MS = 2200;

// The toast element holds its one pending hide timer.
export function showToast(message) {
  const toast = byId('toast');
  if (!toast) return;
  toast.textContent = message;
  toast.classList.add('on');
  clearTimeout(toast.hideTimer);
  toast.hideTimer = setTimeout(() => {
    toast.hideTimer = null;
    toast.classList.remove('on');
  }, TOAST_MS);
}
