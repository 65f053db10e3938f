// Edits change a document's text and its unsaved mark; the tab strip shows that mark but
// lives above the editors, so the page's set-up hands its redraw down here once.
import { updateModeButtons } from './mode-buttons.js';

let listener = () => {};

export function setDocumentChangeListener(redraw) {
  listener = redraw;
}

// A document's text or unsaved mark changed: the tabs and the save button follow.
export function documentChanged() {
  listener();
  updateModeButtons();
}

export function markDirty(doc) {
  if (!doc || doc.dirty) return;
  doc.dirty = true;
  documentChanged();
}
