// The page's one Markdown renderer: reading area, split preview and exports all use it.
// Steps, always in this order: cut out math, parse, typeset, resolve images, sanitise.
import { parseMarkdown } from './markdown-renderer.js';
import { extractMath } from './extract-math.js';
import { renderMath } from './render-math.js';
import { resolveImageAssets } from './resolve-image-assets.js';
import { sanitizeHtml } from './sanitize-html.js';
import { timedStep } from './render-timing.js';

// `guessLanguagesLater`: see parseMarkdown; only the reading area, which colours such
// blocks itself afterwards, asks for it.
export function renderMarkdown(text, { guessLanguagesLater = false } = {}) {
  const { md, m } = timedStep('extract-math', () => extractMath(text));
  const parsed = timedStep('parse', () => parseMarkdown(md, { guessLanguagesLater }));
  const typeset = timedStep('math', () => renderMath(parsed, m));
  const resolved = timedStep('images', () => resolveImageAssets(typeset));
  return timedStep('sanitize', () => sanitizeHtml(resolved));
}

export { extractMath, renderMath, resolveImageAssets };
