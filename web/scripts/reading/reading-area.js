// Writes a document into the reading area as one article, then rebuilds the outline and
// the footer's word count.
import { appState, viewState } from '../shell/state.js';
import { byId, countWords, escapeHtml } from '../shell/helpers.js';
import { renderMarkdownInParts } from './render-markdown.js';
import { buildToc } from './outline.js';
import { timedStep } from './render-timing.js';
import { blocksToHighlight, highlightInBackground, SHOWN_SLICE_MS } from './background-highlight.js';
import { whenArticleFontsReady } from './article-fonts.js';
import { isInPendingPart, pendingPart, pendingParts, sizePendingPart, unwrapPendingPart } from './pending-parts.js';
import { holdPendingPart, releaseNearScreen } from './held-parts.js';
import { TYPESET_NOW_CHARACTERS } from './pending-formulas.js';
import { typesetNearScreen } from './formulas-near-screen.js';

// Strictly longer texts get a placeholder painted first and are written out a part at a
// time, one part a frame, so the page keeps answering while they render.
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

function showRenderError(error) {
  stopWatchingFormulas();
  byId('content').innerHTML = statusArticle('--red', `渲染错误：${escapeHtml(errorMessage(error))}`);
}

// An article written at once with more elements than this is shown without the fade: it is
// many screens tall, and moving it costs the engine seconds a frame. (Measuring its height
// would cost a layout of its own; a class changed afterwards, another.)
export const FADE_ELEMENT_COUNT = 25000;

// The article for nodes written at once, the fade decided before it is shown.
function articleOf(fragments) {
  const article = document.createElement('article');
  article.append(...fragments);
  article.className = article.getElementsByTagName('*').length > FADE_ELEMENT_COUNT ? 'prose no-fade' : 'prose';
  return article;
}

// Code in a part not laid out yet waits for it: measuring its place would lay the part out.
function highlightLaidOutBlocks(options) {
  highlightInBackground(blocksToHighlight(byId('content')).filter((code) => !isInPendingPart(code)), options);
}

function finishRender(doc) {
  timedStep('outline', buildToc);
  byId('wc').textContent = wordCountText(doc.text);
  highlightLaidOutBlocks({ firstSliceMs: SHOWN_SLICE_MS });
}

// Documents split into more parts than this are written a part a frame even when they are
// not long enough for the placeholder: thousands of small blocks cost as much as length.
const PARTS_AT_ONCE = 8;

// A render goes on only while its document is the active one and no later render began.
function isCurrent(doc, run) {
  return appState.active === doc.id && viewState.renderRun === run;
}

// The turn after the next frame: the part just written has been laid out and painted.
function afterNextFrame(work) {
  requestAnimationFrame(() => setTimeout(work, 0));
}

// Blocks laid out while the article fades in would be moved with it, frame after frame.
function afterFadeIn(article, work) {
  const running = typeof article.getAnimations === 'function' ? article.getAnimations() : [];
  if (running.length === 0) {
    afterNextFrame(work);
    return;
  }
  Promise.all(running.map((animation) => animation.finished)).then(work, work);
}

// Once the whole document is in and the article has faded in, its parts are laid out one a
// frame from the top, each as it would have been written at once; the code in them is
// coloured as they come.
function layOutPendingParts(doc, run, article, nearScreen) {
  const step = () => {
    const part = isCurrent(doc, run) ? pendingParts(article)[0] : null;
    if (!part) {
      nearScreen.stop();
      return;
    }
    timedStep('unwrap', () => unwrapPendingPart(part, byId('read')));
    highlightLaidOutBlocks();
    afterNextFrame(step);
  };
  afterFadeIn(article, step);
}

// Formulas left to be typeset are watched while their article is shown.
function stopWatchingFormulas() {
  viewState.formulaWatch?.stop();
  viewState.formulaWatch = null;
}

function watchFormulas() {
  stopWatchingFormulas();
  viewState.formulaWatch = typesetNearScreen(byId('read'));
  return viewState.formulaWatch;
}

// Used when the first part holds no text to measure by: about a line of prose per 85 characters.
const PIXELS_PER_CHARACTER = 0.35;

// The first part was laid out by the frame that showed it: measuring it costs nothing more.
function charactersToPixels(article, fallback) {
  const characters = article.textContent.length;
  const height = article.getBoundingClientRect().height;
  return characters > 0 && height > 0 ? height / characters : fallback;
}

// Writes the parts one a frame, from the first on. The first is laid out at once (it is
// what the reader sees); the others wait in held pending parts, sized by the first one's
// rate, until they near the screen or their turn to be laid out comes.
function writeInParts(doc, run, parts, formulas) {
  let article = null;
  let rate = PIXELS_PER_CHARACTER;
  const nearScreen = releaseNearScreen(byId('read'));
  const writePart = (i) => {
    if (!isCurrent(doc, run)) {
      nearScreen.stop();
      return;
    }
    let nodes;
    try {
      nodes = parts.fragment(i);
    } catch (error) {
      nearScreen.stop();
      showRenderError(error);
      return;
    }
    timedStep('insert', () => {
      if (article) {
        const part = pendingPart(nodes);
        sizePendingPart(part, rate);
        holdPendingPart(part);
        article.append(part);
        nearScreen.watch(part);
        formulas.watch(part);
      } else {
        // Its fade is decided as for an article written at once: a first part may be one
        // paragraph of thousands of formulas.
        article = articleOf([nodes]);
        byId('content').replaceChildren(article);
        formulas.watch(article);
      }
    });
    if (i + 1 === parts.length) {
      finishRender(doc);
      layOutPendingParts(doc, run, article, nearScreen);
    } else if (i === 0) {
      // The parts after the first are held (empty boxes): moving them with the article as
      // it fades in costs nothing, so they are written meanwhile; only their layout waits.
      afterNextFrame(() => {
        rate = charactersToPixels(article, rate);
        writePart(1);
      });
    } else afterNextFrame(() => writePart(i + 1));
  };
  writePart(0);
}

// A document of few parts is written at once; a long one, or one of many parts, a part a
// frame. So is a shorter one dense with formulas, whose parts are measured by their cost.
function renderDocument(doc, run, { long = false } = {}) {
  let parts;
  let fragments;
  try {
    parts = renderMarkdownInParts(doc.text, { highlightLater: true, typesetNow: TYPESET_NOW_CHARACTERS });
    if (long || parts.length > PARTS_AT_ONCE || parts.amount > LARGE_DOCUMENT_LENGTH) {
      writeInParts(doc, run, parts, watchFormulas());
      return;
    }
    fragments = Array.from({ length: parts.length }, (_, i) => parts.fragment(i));
  } catch (error) {
    showRenderError(error);
    return;
  }
  const article = articleOf(fragments);
  timedStep('insert', () => byId('content').replaceChildren(article));
  watchFormulas().watch(article);
  finishRender(doc);
}

export function renderActiveDocument(doc) {
  viewState.renderRun += 1;
  stopWatchingFormulas();
  const run = viewState.renderRun;
  const content = byId('content');
  if (!doc.loaded) {
    content.innerHTML = statusArticle('--text3', '加载中...');
    return;
  }
  if (doc.text.length > LARGE_DOCUMENT_LENGTH) {
    content.innerHTML = statusArticle('--text3', '正在渲染大文件...');
    // The placeholder must be painted before the first part is worked on. An animation
    // frame runs just before its paint, so start in the frame after.
    requestAnimationFrame(() => requestAnimationFrame(() => whenArticleFontsReady(() => {
      if (isCurrent(doc, run)) renderDocument(doc, run, { long: true });
    })));
    return;
  }
  renderDocument(doc, run);
}

// Closing the shown document ends a render still under way.
export function stopRendering() {
  viewState.renderRun += 1;
  stopWatchingFormulas();
}
