// Tab in the split editor indents by two spaces instead of moving the focus.
export const TAB_TEXT = '  ';

// The selection (empty or not) becomes two spaces, with the caret right after them.
// Shift+Tab does the same: the editor has no outdent. Answers whether the key was taken.
// Setting text by script raises no input event, so the caller schedules the preview itself.
export function typeTab(event, area) {
  if (event.key !== 'Tab') return false;
  event.preventDefault();
  // Replacing the range rather than the whole value keeps a long document cheap.
  area.setRangeText(TAB_TEXT, area.selectionStart, area.selectionEnd, 'end');
  const caret = area.selectionEnd;
  area.setSelectionRange(caret, caret);
  return true;
}
