// Putting whichever editor is open away without writing anything back, for the documents
// side. Only the source editor exists so far; the split and WYSIWYG editors add their
// branches here (and to the mode changes in view-modes.js). Their text is read through
// current-text.js.
import { viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';

// Hides the open editor's view and returns to the reading view. Rendering, visibility of
// the reading area and the mode buttons stay with the caller.
export function putEditorAway() {
  if (viewState.viewMode === 'source') byId('source-view')?.classList.remove('on');
  viewState.viewMode = 'preview';
}
