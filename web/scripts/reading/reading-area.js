// Writes a document into the reading area as one article, then rebuilds the outline and
// the footer's word count.
import { appState } from '../shell/state.js';
import { byId, countWords, escapeHtml } from '../shell/helpers.js';
import { renderMarkdown } from './render-markdown.js';
import { buildToc } from './outline.js';
import { timedStep } from './render-timing.js';
import { blocksToGuess, highlightInBackground } from './background-highlight.js';

// Strictly longer texts get a placeholder painted first; the render itself is not split.
export const LARGE_DOCUMENT_LENGTH = 200000;

export function wordCountText(text) {
  return `${countWords(text)} 词 · ${text.length} 字符`;
}

function statusArticle(colour, text) {
  return `<article class="prose"><p style="color:var(${colour})">${text}</p></article>`;
}

function errorMessage(error) {
  return error instanceof Error ? error.message : String(error);
}

function renderNow(doc) {
  const content = byId('content');
  let html;
  try {
    html = renderMarkdown(doc.text, { guessLanguagesLater: true });
  } catch (error) {
    content.innerHTML = statusArticle('--red', `渲染错误：${escapeHtml(errorMessage(error))}`);
    return;
  }
  timedStep('insert', () => {
    content.innerHTML = `<article class="prose">${html}</article>`;
  });
  timedStep('outline', buildToc);
  byId('wc').textContent = wordCountText(doc.text);
  highlightInBackground(blocksToGuess(content));
}

export function renderActiveDocument(doc) {
  const content = byId('content');
  if (!doc.loaded) {
    content.innerHTML = statusArticle('--text3', '加载中...');
    return;
  }
  if (doc.text.length > LARGE_DOCUMENT_LENGTH) {
    content.innerHTML = statusArticle('--text3', '正在渲染大文件...');
    // The placeholder must be painted before the long render blocks the page. An
    // animation frame runs just before its paint, so render in the frame after.
    // Another document may have been activated meanwhile: leave it alone.
    requestAnimationFrame(() => requestAnimationFrame(() => {
      if (appState.active === doc.id) renderNow(doc);
    }));
    return;
  }
  renderNow(doc);
}
