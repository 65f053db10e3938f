// The window's chrome wired together: the shell's buttons, with the close button asking
// about unsaved documents first.
import { followMaximizedState, setupWindowButtons } from './shell/window-buttons.js';
import { closeWindowWithCheck } from './documents/window-close.js';
import { setWysiwygMarkdownSource } from './editing/current-text.js';

export { updateMaximizeButton } from './shell/window-buttons.js';

// getWysiwygMarkdown, when given, becomes the WYSIWYG editor's reader (setWysiwygMarkdownSource),
// so the chrome can be set up on its own.
export function setupWindowChrome({ getWysiwygMarkdown } = {}) {
  if (getWysiwygMarkdown) setWysiwygMarkdownSource(getWysiwygMarkdown);
  setupWindowButtons({ onClose: closeWindowWithCheck });
  return followMaximizedState();
}
