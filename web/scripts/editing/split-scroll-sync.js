// The split editor and its preview scroll together, by the same fraction of their range.
import { viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { typeTab } from './split-tab-key.js';

const scrollRange = (element) => element.scrollHeight - element.clientHeight;

// The other pane's scroll top for this pane's, or null when either pane does not scroll.
export function syncedScrollTop(fromTop, fromRange, toRange) {
  if (!(fromRange > 0 && toRange > 0)) return null;
  return (fromTop / fromRange) * toRange;
}

function follow(from, to) {
  const top = syncedScrollTop(from.scrollTop, scrollRange(from), scrollRange(to));
  if (top !== null) to.scrollTop = top;
}

// The scroll that one pane causes in the other arrives before the next frame, while the
// flag is still set, and is dropped: no pane answers its own echo.
function whileSyncing(work) {
  if (viewState.splitSyncing) return;
  viewState.splitSyncing = true;
  work();
  requestAnimationFrame(() => {
    viewState.splitSyncing = false;
  });
}

export function setupSplitSync({ onTab } = {}) {
  const area = byId('split-textarea');
  const preview = byId('split-preview');
  const numbers = () => byId('line-numbers');
  if (!area || !preview) return;
  area.addEventListener('scroll', () => whileSyncing(() => {
    follow(area, preview);
    const column = numbers();
    if (column) column.scrollTop = area.scrollTop;
  }));
  preview.addEventListener('scroll', () => whileSyncing(() => {
    follow(preview, area);
    const column = numbers();
    if (column) column.scrollTop = area.scrollTop;
  }));
  area.addEventListener('keydown', (event) => {
    if (typeTab(event, area) && onTab) onTab();
  });
}
