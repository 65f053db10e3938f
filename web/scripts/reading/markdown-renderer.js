// The parser's renderer with the page's five overrides, and the one-time parser set-up.
import { marked } from 'marked';
import hljs from 'highlight.js';
import { escapeHtml } from '../shell/helpers.js';
import { headingId } from './heading-id.js';
import { timedStep } from './render-timing.js';
import { findAsset, isLocalAddress, lastSegment, normaliseAddress } from './asset-lookup.js';

function highlightCode(code, language) {
  return timedStep('highlight', () => highlightNow(code, language));
}

function highlightNow(code, language) {
  try {
    if (language && hljs.getLanguage(language)) {
      return hljs.highlight(code, { language, ignoreIllegals: true }).value;
    }
    return hljs.highlightAuto(code).value;
  } catch {
    return escapeHtml(code);
  }
}

// The parser hands over alt and title already escaped; decode its five entities first
// so that escaping once more does not show "&amp;" in tooltips.
function parserTextToPlain(text) {
  return String(text ?? '')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'")
    .replace(/&amp;/g, '&');
}

export function resolveImageAddress(address) {
  if (!isLocalAddress(address)) return address;
  const normalised = normaliseAddress(address);
  const url = findAsset([normalised, lastSegment(normalised), normalised.replace(/^\.\//, '')]);
  return url === undefined ? address : url;
}

export const markdownRenderer = new marked.Renderer();

markdownRenderer.heading = function heading(text, level) {
  return `<h${level} id="${headingId(text)}">${text}</h${level}>`;
};

// The Copy button carries no handler of its own: the page's copy listener serves every
// button inside a code header.
markdownRenderer.code = function code(codeText, infoString) {
  const language = (infoString || '').trim();
  const label = language ? `<span>${escapeHtml(language)}</span>` : '';
  const classes = language ? `hljs language-${escapeHtml(language)}` : 'hljs';
  return `<pre><div class="code-hdr">${label}<button>Copy</button></div>`
    + `<code class="${classes}">${highlightCode(codeText, language)}</code></pre>`;
};

markdownRenderer.codespan = function codespan(text) {
  return `<code>${text}</code>`;
};

markdownRenderer.blockquote = function blockquote(quote) {
  return `<blockquote>${quote}</blockquote>`;
};

markdownRenderer.image = function image(href, title, text) {
  const src = resolveImageAddress(href || '');
  const titleAttr = title ? ` title="${escapeHtml(parserTextToPlain(title))}"` : '';
  return `<img src="${escapeHtml(src)}" alt="${escapeHtml(parserTextToPlain(text))}"${titleAttr} loading="lazy">`;
};

// Installed once into the parser's global options; everything else keeps the defaults
// (synchronous parsing, errors thrown).
marked.setOptions({ gfm: true, breaks: false, renderer: markdownRenderer });

export { marked };
