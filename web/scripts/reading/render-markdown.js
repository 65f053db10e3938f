// The page's one Markdown renderer: reading area, split preview and exports all use it.
// Steps, always in this order: cut out math, parse, typeset, resolve images, sanitise.
import { marked } from './markdown-renderer.js';
import { extractMath } from './extract-math.js';
import { renderMath } from './render-math.js';
import { resolveImageAssets } from './resolve-image-assets.js';
import { sanitizeHtml } from './sanitize-html.js';

export function renderMarkdown(text) {
  const { md, m } = extractMath(text);
  const parsed = marked.parse(md);
  return sanitizeHtml(resolveImageAssets(renderMath(parsed, m)));
}

export { extractMath, renderMath, resolveImageAssets };
