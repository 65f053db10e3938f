// Putting whichever editor is open away without writing anything back, for the documents
// side. Their text is read through current-text.js.
import { viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { stopSplitPreview } from './split-preview.js';
import { destroyWysiwygEditor } from './wysiwyg-editor.js';

// Hides the open editor's view and returns to the reading view. Rendering, visibility of
// the reading area and the mode buttons stay with the caller. The WYSIWYG editor's
// destruction is not waited for: its view is hidden at once.
export function putEditorAway() {
  switch (viewState.viewMode) {
    case 'source':
      byId('source-view')?.classList.remove('on');
      break;
    case 'split':
      stopSplitPreview();
      byId('split-container')?.classList.remove('on');
      break;
    case 'wysiwyg': {
      destroyWysiwygEditor();
      const view = byId('wysiwyg-view');
      if (view) view.style.display = 'none';
      break;
    }
    default:
  }
  viewState.viewMode = 'preview';
}
