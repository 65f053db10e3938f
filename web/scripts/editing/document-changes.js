// Edits change a document's text and its unsaved mark; the tab strip shows that mark but
// lives above the editors, so the page's set-up hands its redraw down here once.
let listener = () => {};

export function setDocumentChangeListener(redraw) {
  listener = redraw;
}

// A document's text or unsaved mark changed.
export function documentChanged() {
  listener();
}
