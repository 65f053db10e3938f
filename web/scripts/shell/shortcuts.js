// The page's global keyboard shortcuts. They act wherever the focus is (text areas, the
// search field, editors included), and whether or not an earlier listener handled the key.
import { viewState } from './state.js';
import { byId } from './helpers.js';

const notInPreview = () => viewState.viewMode !== 'preview';

// Keys pressed with Ctrl or Meta, compared case-sensitively: with Shift or Caps Lock the
// letter arrives upper-case and nothing fires. The default is cancelled even when the
// condition fails, so Ctrl+R never reloads the page.
const CTRL_SHORTCUTS = {
  n: { action: 'newDocument', stopPropagation: true },
  o: { action: 'openFiles' },
  f: { action: 'toggleSearch' },
  b: { action: 'toggleSidebar' },
  r: { action: 'switchToPreview', when: notInPreview },
  u: { action: 'toggleSourceMode' },
  e: { action: 'toggleWysiwygMode' },
  '\\': { action: 'toggleSplitMode' },
  s: { action: 'saveActiveFile' },
};

const isShown = (id) => Boolean(byId(id)?.classList.contains('on'));

// Escape, with any modifiers: one step per press, the first that applies.
const ESCAPE_STEPS = [
  { when: () => isShown('search-bar'), action: 'toggleSearch' },
  { when: () => isShown('about-modal'), action: 'closeAbout' },
  { when: notInPreview, action: 'switchToPreview' },
];

function run(actions, name) {
  const action = actions[name];
  if (typeof action === 'function') action();
}

// `actions` maps each action name above to its function; one that is missing (an editor
// not built yet) leaves only the default cancelled.
export function createGlobalKeydownHandler(actions) {
  return function handleGlobalKeydown(event) {
    if (event.ctrlKey || event.metaKey) {
      const shortcut = Object.hasOwn(CTRL_SHORTCUTS, event.key) ? CTRL_SHORTCUTS[event.key] : null;
      if (shortcut) {
        event.preventDefault();
        if (shortcut.stopPropagation) event.stopPropagation();
        if (!shortcut.when || shortcut.when()) run(actions, shortcut.action);
        return;
      }
    }
    if (event.key === 'Escape') {
      const step = ESCAPE_STEPS.find((candidate) => candidate.when());
      if (step) run(actions, step.action);
    }
  };
}
