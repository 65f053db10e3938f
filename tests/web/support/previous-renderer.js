// The page's Markdown rendering as it was before markdown-it: marked 12 with the five
// overrides it had, rebuilt here so the differential test can compare both engines.
import { Marked, Renderer } from 'marked';
import hljs from 'highlight.js';
import { escapeHtml } from '../../../web/scripts/shell/helpers.js';
import { headingId } from '../../../web/scripts/reading/heading-id.js';
import { resolveImageAddress } from '../../../web/scripts/reading/markdown-renderer.js';

function highlightCode(code, language) {
  try {
    if (language && hljs.getLanguage(language)) {
      return hljs.highlight(code, { language, ignoreIllegals: true }).value;
    }
    return hljs.highlightAuto(code).value;
  } catch {
    return escapeHtml(code);
  }
}

function parserTextToPlain(text) {
  return String(text ?? '')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'")
    .replace(/&amp;/g, '&');
}

const renderer = new Renderer();

renderer.heading = (text, level) => `<h${level} id="${headingId(text)}">${text}</h${level}>`;

renderer.code = (codeText, infoString) => {
  const language = (infoString || '').trim();
  const label = language ? `<span>${escapeHtml(language)}</span>` : '';
  const classes = language ? `hljs language-${escapeHtml(language)}` : 'hljs';
  return `<pre><div class="code-hdr">${label}<button>Copy</button></div>`
    + `<code class="${classes}">${highlightCode(codeText, language)}</code></pre>`;
};

renderer.codespan = (text) => `<code>${text}</code>`;

renderer.blockquote = (quote) => `<blockquote>${quote}</blockquote>`;

renderer.image = (href, title, text) => {
  const src = resolveImageAddress(href || '');
  const titleAttr = title ? ` title="${escapeHtml(parserTextToPlain(title))}"` : '';
  return `<img src="${escapeHtml(src)}" alt="${escapeHtml(parserTextToPlain(text))}"${titleAttr} loading="lazy">`;
};

const previous = new Marked({ gfm: true, breaks: false, renderer });

export function previousParse(md) {
  return previous.parse(md);
}
