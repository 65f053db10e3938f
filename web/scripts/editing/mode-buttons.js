// The footer's mode buttons and the save button follow the page's state. Kept apart from
// the mode changes so that documents and editors can bring the buttons up to date without
// importing the modes.
import { viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { activeDocument } from '../shell/active-document.js';

const MODE_BUTTONS = {
  preview: 'preview-btn',
  source: 'src-btn',
  wysiwyg: 'wysiwyg-btn',
  split: 'split-btn',
};

// Also keeps the save button enabled exactly while the active document is unsaved.
export function updateModeButtons() {
  for (const [mode, id] of Object.entries(MODE_BUTTONS)) {
    byId(id)?.classList.toggle('on', viewState.viewMode === mode);
  }
  const save = byId('save-btn');
  if (save) save.disabled = !activeDocument()?.dirty;
}
