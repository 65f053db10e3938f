// The split editor's listeners, installed once at start-up: typing schedules the preview,
// the line numbers follow the text's scrolling, the divider drags, the panes scroll
// together and Tab indents.
import { byId } from '../shell/helpers.js';
import { scheduleSplitRender } from './split-preview.js';
import { setupSplitDivider } from './split-divider.js';
import { setupSplitSync } from './split-scroll-sync.js';

export function setupSplitEditor() {
  const area = byId('split-textarea');
  if (!area) return;
  area.addEventListener('input', scheduleSplitRender);
  area.addEventListener('scroll', () => {
    const column = byId('line-numbers');
    if (column) column.scrollTop = area.scrollTop;
  });
  setupSplitDivider();
  setupSplitSync({ onTab: scheduleSplitRender });
}
