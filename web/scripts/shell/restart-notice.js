// The host reloads the page with "restarted" in its address when the page's web process
// ended under it. Said once in a toast; the flag is dropped at once, so that a later
// reload of the page stays silent.
import { showToast } from './toast.js';

export const RESTARTED_FLAG = 'restarted';
export const RESTARTED_MESSAGE = '页面进程意外退出，视图已重新加载';

// The toast lasts a moment: it waits for the reloaded page's first frame, which can come
// late on a busy machine, so that the moment is on screen.
function afterFirstFrame(work) {
  const frames = () => window.requestAnimationFrame(() => window.requestAnimationFrame(work));
  if (document.readyState === 'complete') frames();
  else window.addEventListener('load', frames, { once: true });
}

export function announceRestart(win = window, whenShown = afterFirstFrame) {
  const url = new URL(win.location.href);
  if (!url.searchParams.has(RESTARTED_FLAG)) return false;
  whenShown(() => showToast(RESTARTED_MESSAGE));
  url.searchParams.delete(RESTARTED_FLAG);
  try {
    win.history.replaceState(win.history.state, '', url.pathname + url.search + url.hash);
  } catch {
    // A page that may not rewrite its address keeps the flag; the toast was what mattered.
  }
  return true;
}

announceRestart();
