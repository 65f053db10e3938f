// The share of the split container's width given to the editor pane.
import { appState, writeStoredKey } from '../shell/state.js';
import { byId } from '../shell/helpers.js';

export const MIN_SPLIT_RATIO = 0.2;
export const MAX_SPLIT_RATIO = 0.8;
export const SPLIT_RATIO_KEY = 'zv-split-ratio';

export function clampSplitRatio(ratio) {
  return Math.min(MAX_SPLIT_RATIO, Math.max(MIN_SPLIT_RATIO, ratio));
}

// The editor pane's width after the pointer moved from startX to x, as a clamped share of
// the container (the divider's own width is part of the container's). A container with no
// width (hidden) gives null: there is no share to take.
export function draggedSplitRatio({ startWidth, startX, x, containerWidth }) {
  if (!(containerWidth > 0)) return null;
  return clampSplitRatio((startWidth + x - startX) / containerWidth);
}

// The divider keeps its width; the preview takes what is left.
export function applySplitRatio() {
  const editor = byId('split-editor');
  const preview = byId('split-preview');
  const percent = `${appState.splitRatio * 100}%`;
  if (editor) {
    editor.style.width = percent;
    editor.style.flex = `0 0 ${percent}`;
  }
  if (preview) preview.style.flex = '1';
}

export function storeSplitRatio() {
  writeStoredKey(SPLIT_RATIO_KEY, String(appState.splitRatio));
}
