// The about panel and its update check. The check is a stand-in: no request goes out
// and the answer is always that this version is current.
import { byId } from './helpers.js';
import { showToast } from './toast.js';

const CHECK_MS = 1500;

export function openAbout() {
  byId('about-modal').classList.add('on');
}

export function closeAbout() {
  byId('about-modal').classList.remove('on');
}

// The texts stay Simplified Chinese in every locale.
export function checkForUpdates() {
  const button = byId('check-update');
  if (button.disabled) return;
  button.textContent = '正在检查…';
  button.disabled = true;
  setTimeout(() => {
    button.textContent = '检查更新';
    button.disabled = false;
    showToast('当前已是最新版本 v1.0.4 — QuirnReader');
  }, CHECK_MS);
}

export function setupAboutPanel() {
  const modal = byId('about-modal');
  byId('fver').addEventListener('click', openAbout);
  byId('about-close').addEventListener('click', closeAbout);
  modal.addEventListener('click', (event) => {
    if (event.target === modal) closeAbout();
  });
  byId('check-update').addEventListener('click', checkForUpdates);
}
