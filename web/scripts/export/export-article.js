// The export article: a detached copy of the rendered document without what belongs to the
// live page (ids that could clash with the export's own, the Copy buttons, the current
// search match, the wrappers a long document's later parts wait in until laid out, lazy
// loading). Each export builds its own and never attaches it here.
import { viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { renderMarkdown } from '../reading/render-markdown.js';
import { blocksToHighlight, codeBlocksIn, highlightAll, isStillToColour } from '../reading/background-highlight.js';
import { getCurrentText } from '../editing/current-text.js';
import { splitPreviewComplete } from '../editing/split-preview.js';
import { readingAreaRendering } from './reading-render-watch.js';
import { typesetPendingFormulasIn } from '../reading/pending-formulas.js';

// Coloured as the reading area colours: the renderer writes code plain, and the blocks are
// coloured afterwards in a worker with a time budget, so a block whose colouring would take
// minutes holds the export up for seconds at most.
export async function renderArticle(text) {
  const article = document.createElement('article');
  article.className = 'prose';
  article.innerHTML = renderMarkdown(text, { highlightLater: true });
  await highlightAll(blocksToHighlight(article));
  return article;
}

// The editors show no rendering of their own (source, WYSIWYG): those exports render the
// editor's text afresh, as do those made while the reading area or the split preview is
// still being written (a copy then holds only the parts written so far).
function shownArticle() {
  const mode = viewState.viewMode;
  if (mode === 'split') return splitPreviewComplete() ? byId('split-content') : null;
  if (mode === 'source' || mode === 'wysiwyg' || readingAreaRendering()) return null;
  return byId('content')?.querySelector('.prose') || null;
}

export function stripLivePage(root) {
  // A wrapper left in takes its estimated height in the export and prints blank.
  for (const part of root.querySelectorAll('.pending-part')) part.replaceWith(...part.childNodes);
  // The page typesets a long document's later formulas only as they near the screen.
  typesetPendingFormulasIn(root);
  root.removeAttribute('id');
  for (const element of root.querySelectorAll('[id]')) element.removeAttribute('id');
  for (const button of root.querySelectorAll('button')) button.remove();
  for (const mark of root.querySelectorAll('mark.s')) mark.classList.remove('cur');
  // The renderer's images load lazily, as they come on screen: an export's page or stage
  // never scrolls, and one further down would never load.
  for (const image of root.querySelectorAll('img')) image.setAttribute('loading', 'eager');
  return root;
}

// A copy of what is shown takes the colours the page has not written yet (its blocks are
// coloured a few at a time); a block the page gave up on stays plain.
async function copyOf(source) {
  const copy = source.cloneNode(true);
  const shown = codeBlocksIn(source);
  await highlightAll(codeBlocksIn(copy).filter((code, i) => isStillToColour(shown[i])));
  return copy;
}

export async function buildExportArticle() {
  const source = shownArticle();
  const article = source ? await copyOf(source) : await renderArticle(getCurrentText());
  return stripLivePage(article);
}
