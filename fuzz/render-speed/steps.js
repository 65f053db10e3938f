// The DOM-free rendering steps exactly as the reading area runs them (sanitising, which
// needs a DOM, is left out), timed one by one. Shared by the JavaScriptCore bundle and the
// Node comparison run of fuzz/render-speed.mjs, so both engines run the same code.
import { extractMath } from '../../web/scripts/reading/extract-math.js';
import { codeBlockOf, parseMarkdownBlocks, renderMarkdownBlocks } from '../../web/scripts/reading/markdown-renderer.js';
import { hasCodeToColour, highlightCodeText, isQuickToColour } from '../../web/scripts/reading/code-highlight.js';
import { renderMath } from '../../web/scripts/reading/render-math.js';
import { resolveImageAssets } from '../../web/scripts/reading/resolve-image-assets.js';
import { appState } from '../../web/scripts/shell/state.js';

export const STEP_NAMES = ['extract', 'parse', 'math', 'images', 'colour'];

// A few local images, so that image resolution rewrites addresses as it does for a real folder.
Object.assign(appState.assets, {
  'a.png': 'blob:quirn/a', 'b.jpg': 'blob:quirn/b', 'image.png': 'blob:quirn/image', '中文.png': 'blob:quirn/cjk',
});

// The reading area writes code blocks plain and colours them a moment later, most in a
// worker, away from the page's thread. Short blocks are coloured on it, as many as fit in
// the turn before the first frame, at least one: what can keep the page from
// answering is the slowest of those, so that is the figure. The longest go first, until a
// second of colouring (thousands of small blocks would otherwise fill the time cap).
const COLOURING_BUDGET_MS = 1000;

function slowestColouringOnPage(tokens, now) {
  const blocks = tokens.filter((token) => token.type === 'fence' || token.type === 'code_block').map(codeBlockOf)
    .filter(({ code, language }) => hasCodeToColour(code) && isQuickToColour(code, language));
  blocks.sort((a, b) => b.code.length - a.code.length);
  let slowest = 0;
  let spent = 0;
  for (const { code, language } of blocks) {
    if (spent > COLOURING_BUDGET_MS) break;
    const start = now();
    highlightCodeText(code, language);
    const time = now() - start;
    slowest = Math.max(slowest, time);
    spent += time;
  }
  return slowest;
}

// Milliseconds per step and the HTML length; `now` is the engine's clock in milliseconds.
export function timeSteps(text, now) {
  const times = {};
  const t0 = now();
  const { md, m } = extractMath(text);
  const t1 = now();
  const { tokens, env } = parseMarkdownBlocks(md, { highlightLater: true });
  const parsed = renderMarkdownBlocks(tokens, env);
  const t2 = now();
  const typeset = renderMath(parsed, m);
  const t3 = now();
  const resolved = resolveImageAssets(typeset);
  const t4 = now();
  [times.extract, times.parse, times.math, times.images] = [t1 - t0, t2 - t1, t3 - t2, t4 - t3];
  times.colour = slowestColouringOnPage(tokens, now);
  return { times, html: resolved };
}

// Warms the engine's compilers on an ordinary document before the first timed input.
export const WARM_UP_DOCUMENT = [
  '# Title', '', 'Some *emphasis*, **strong**, ~~struck~~, `code`, $x^2$ and a [link](a.md).', '',
  '$$\\int_0^1 f(x)\\,dx$$', '', '```js', 'const a = 1;', '```', '', '```', 'plain text', '```', '',
  '| a | b |', '|---|---|', '| 1 | 2 |', '', '- [ ] task', '- item <b>html</b>', '', '> quote', '',
  '![img](a.png) <img src="b.jpg"> https://example.com www.example.com', '',
].join('\n').repeat(20);
