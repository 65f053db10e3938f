// Dragging the divider between the split editor and its preview.
import { appState, viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { applySplitRatio, draggedSplitRatio, storeSplitRatio } from './split-ratio.js';

const NOT_PASSIVE = { passive: false };

function pointerX(event) {
  return event.touches ? event.touches[0].clientX : event.clientX;
}

// Any mouse button starts a drag; the share is stored at its end, moved or not.
export function setupSplitDivider() {
  const divider = byId('split-divider');
  if (!divider) return;
  let drag = null;

  const move = (event) => {
    event.preventDefault();
    const ratio = draggedSplitRatio({ ...drag, x: pointerX(event) });
    if (ratio === null) return;
    appState.splitRatio = ratio;
    applySplitRatio();
  };
  const release = () => {
    divider.classList.remove('dragging');
    document.removeEventListener('mousemove', move, NOT_PASSIVE);
    document.removeEventListener('touchmove', move, NOT_PASSIVE);
    document.removeEventListener('mouseup', release);
    document.removeEventListener('touchend', release);
    document.body.style.cursor = '';
    document.body.style.userSelect = '';
    drag = null;
    storeSplitRatio();
  };
  const press = (event) => {
    if (viewState.viewMode !== 'split') return;
    event.preventDefault();
    drag = {
      startX: pointerX(event),
      startWidth: byId('split-editor').getBoundingClientRect().width,
      containerWidth: byId('split-container').getBoundingClientRect().width,
    };
    divider.classList.add('dragging');
    document.addEventListener('mousemove', move, NOT_PASSIVE);
    document.addEventListener('touchmove', move, NOT_PASSIVE);
    document.addEventListener('mouseup', release);
    document.addEventListener('touchend', release);
    document.body.style.cursor = 'col-resize';
    document.body.style.userSelect = 'none';
  };
  divider.addEventListener('mousedown', press);
  divider.addEventListener('touchstart', press, NOT_PASSIVE);
}
