// What the documents side needs from whichever editor is open: its text, and a way to put
// it away without writing anything back. Only the source editor exists so far; the split
// and WYSIWYG editors add their branches here (and to the mode changes in view-modes.js).
import { viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';

// The open editor's text, or null in the reading view (or when its element is missing).
export function openEditorText() {
  if (viewState.viewMode === 'source') {
    const area = byId('source-code');
    return area ? area.value : null;
  }
  return null;
}

// Hides the open editor's view and returns to the reading view. Rendering, visibility of
// the reading area and the mode buttons stay with the caller.
export function putEditorAway() {
  if (viewState.viewMode === 'source') byId('source-view')?.classList.remove('on');
  viewState.viewMode = 'preview';
}
