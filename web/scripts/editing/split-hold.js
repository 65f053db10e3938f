// While the active document is still being read, the split view has no text to edit: the
// text area is emptied, locked and belongs to no document (so typing is neither lost nor
// taken into another one), and the preview says why. Filling the editor again releases it.
import { viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { stopSplitPreview } from './split-preview.js';
import { updateLineNumbers } from './line-numbers.js';

// `html` is the status line shown in the preview; holding again only changes that line.
export function holdSplitEditor(html) {
  stopSplitPreview();
  const area = byId('split-textarea');
  if (area) {
    area.value = '';
    area.readOnly = true;
  }
  viewState.splitDocId = null;
  updateLineNumbers();
  const preview = byId('split-content');
  if (preview) preview.innerHTML = html;
}

export function releaseSplitEditor() {
  const area = byId('split-textarea');
  if (area) area.readOnly = false;
}
