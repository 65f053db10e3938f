// Which rendered view the outline follows: the open editor's, else the reading area's.
import { viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';

export function viewOnScreen() {
  if (viewState.viewMode === 'wysiwyg') return byId('wysiwyg-view');
  if (viewState.viewMode === 'split') return byId('split-content');
  return byId('content');
}

// The element that scrolls the given view.
export function scrollerOf(view) {
  if (view.id === 'wysiwyg-view') return view;
  if (view.id === 'split-content') return byId('split-preview');
  return byId('read');
}
