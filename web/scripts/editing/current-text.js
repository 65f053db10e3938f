// The one reader of the editors' text: whatever needs what the user has typed (saving,
// closing, switching documents, exporting) asks here, so a new editor adds its branch in
// one place. Writing into the editors stays with the modules that open them.
import { viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { activeDocument } from '../shell/active-document.js';
import { splitEditorTextFor } from './split-preview.js';
import { wysiwygTextFor } from './wysiwyg-editor.js';

// The WYSIWYG editor's text for the active document: null while it holds no editor made
// for that document. A stand-in may be handed over (the window chrome's set-up takes one).
let wysiwygMarkdown = () => wysiwygTextFor(activeDocument());

export function setWysiwygMarkdownSource(read) {
  wysiwygMarkdown = read;
}

// A failing or absent editor gives nothing to take.
function readWysiwygMarkdown() {
  try {
    const markdown = wysiwygMarkdown();
    return typeof markdown === 'string' ? markdown : null;
  } catch {
    return null;
  }
}

function fieldValue(id) {
  const field = byId(id);
  return field ? field.value : null;
}

// The open editor's text, for taking back into the document: null in the reading view or
// when the editor's element is missing. An empty WYSIWYG answer usually means the editor
// has not caught up yet; with skipEmptyWysiwyg it gives null too.
export function openEditorText({ skipEmptyWysiwyg = false } = {}) {
  switch (viewState.viewMode) {
    case 'source':
      return fieldValue('source-code');
    // Only while the split editor holds the active document: it is refilled a little after
    // another document becomes active.
    case 'split':
      return splitEditorTextFor(activeDocument());
    case 'wysiwyg': {
      const markdown = readWysiwygMarkdown();
      return skipEmptyWysiwyg && markdown === '' ? null : markdown;
    }
    default:
      return null;
  }
}

// The current Markdown of the active document as the user sees it, saved or not; "" with
// no active document. The document record is not changed.
export function getCurrentText() {
  const doc = activeDocument();
  if (!doc) return '';
  const text = openEditorText({ skipEmptyWysiwyg: true });
  return text ?? doc.text ?? '';
}
