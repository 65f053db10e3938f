// The page's Markdown parser: markdown-it set up for GitHub-flavoured Markdown, with the
// page's five overrides (heading ids, code blocks with a header and highlighting, inline
// code, block quotes, images through the asset map). Built once when the module loads.
import MarkdownIt from 'markdown-it';
import { escapeHtml } from '../shell/helpers.js';
import { headingId } from './heading-id.js';
import { headingIdSource } from './heading-id-source.js';
import { timedStep } from './render-timing.js';
import { highlightCodeText } from './code-highlight.js';
import { findAsset, isLocalAddress, lastSegment, normaliseAddress } from './asset-lookup.js';
import { useCompiledPatterns } from './compiled-linker.js';
import { rememberLinkLabelScans } from './link-label-scans.js';
import { addWebAddressLinks } from './web-address-links.js';
import { keepDeepNesting, NESTING_LIMIT } from './deep-nesting.js';
import { useTildeStrikethrough } from './strikethrough.js';
import { limitQuoteExtent } from './quote-extent.js';
import { useTaskLists } from './task-list-items.js';
import { markLongLists } from './long-lists.js';
import { boundLinkDetection } from './link-detection-bounds.js';
import { leaveOutRawComments } from './raw-comments.js';

// With `highlightLater`, a block is written plain, for the page to colour afterwards
// (background-highlight.js): some blocks take the highlighter minutes.
function highlightCode(code, language, highlightLater) {
  if (highlightLater) return escapeHtml(code);
  return timedStep('highlight', () => highlightCodeText(code, language));
}

export function resolveImageAddress(address) {
  if (!isLocalAddress(address)) return address;
  const normalised = normaliseAddress(address);
  const url = findAsset([normalised, lastSegment(normalised), normalised.replace(/^\.\//, '')]);
  return url === undefined ? address : url;
}

// The Copy button carries no handler of its own: the page's copy listener serves every
// button inside a code header. The language is the whole info string, as written.
// `hold`, when given, is handed the highlighted HTML and answers what to write in its place.
export function codeBlockHtml(codeText, language, highlightLater = false, hold = null) {
  const label = language ? `<span>${escapeHtml(language)}</span>` : '';
  const classes = language ? `hljs language-${escapeHtml(language)}` : 'hljs';
  const highlighted = highlightCode(codeText, language, highlightLater);
  return `<pre><div class="code-hdr">${label}<button>Copy</button></div>`
    + `<code class="${classes}">${hold ? hold(highlighted) : highlighted}</code></pre>`;
}

// Address, alt and title arrive as plain text.
export function imageHtml(address, title, alt) {
  const src = resolveImageAddress(address || '');
  const titleAttr = title ? ` title="${escapeHtml(title)}"` : '';
  return `<img src="${escapeHtml(src)}" alt="${escapeHtml(alt)}"${titleAttr} loading="lazy">`;
}

// Link addresses are percent-encoded as they always were; one that cannot be encoded
// (a lone surrogate) is kept as written.
function encodeAddress(address) {
  try {
    return encodeURI(address).replace(/%25/g, '%');
  } catch {
    return address;
  }
}

// A fenced or indented block's code and label as its block is written: the code without the
// newline that ended its last line (the page never showed it), the label the whole info
// string.
export function codeBlockOf(token) {
  const code = token.content.endsWith('\n') ? token.content.slice(0, -1) : token.content;
  const language = token.type === 'fence' ? markdownEngine.utils.unescapeAll(token.info || '').trim() : '';
  return { code, language };
}

function setHeadingIds(state) {
  const { tokens } = state;
  for (let i = 0; i + 1 < tokens.length; i += 1) {
    if (tokens[i].type === 'heading_open') {
      tokens[i].attrSet('id', headingId(headingIdSource(tokens[i + 1].children)));
    }
  }
}

function installOverrides(engine) {
  const rules = engine.renderer.rules;
  rules.fence = (tokens, idx, options, env) => {
    const { code, language } = codeBlockOf(tokens[idx]);
    return codeBlockHtml(code, language, env.highlightLater, env.holdHighlighted);
  };
  rules.code_block = rules.fence;
  rules.code_inline = (tokens, idx) => `<code>${escapeHtml(tokens[idx].content)}</code>`;
  rules.blockquote_open = () => '<blockquote>';
  rules.blockquote_close = () => '</blockquote>';
  rules.image = (tokens, idx, options, env, self) => {
    const token = tokens[idx];
    return imageHtml(token.attrGet('src'), token.attrGet('title'), self.renderInlineAsText(token.children, options, env));
  };
  const linkOpen = rules.link_open || ((tokens, idx, options, env, self) => self.renderToken(tokens, idx, options));
  rules.link_open = (tokens, idx, options, env, self) => {
    tokens[idx].attrSet('href', encodeAddress(tokens[idx].attrGet('href') || ''));
    return linkOpen(tokens, idx, options, env, self);
  };
  // Ids are read from the inline tokens before neighbouring text tokens are merged.
  engine.core.ruler.before('text_join', 'heading_ids', setHeadingIds);
}

function createEngine() {
  const engine = new MarkdownIt({
    html: true, linkify: true, typographer: false, breaks: false, maxNesting: NESTING_LIMIT,
  });
  // Addresses stay as written: images are looked up by their written name, links are encoded
  // when written out, and the sanitiser (not the parser) decides which schemes may stay.
  engine.normalizeLink = (address) => address;
  engine.normalizeLinkText = (text) => text;
  engine.validateLink = () => true;
  useTaskLists(engine);
  markLongLists(engine);
  useTildeStrikethrough(engine);
  rememberLinkLabelScans(engine);
  useCompiledPatterns(engine);
  addWebAddressLinks(engine);
  boundLinkDetection(engine);
  keepDeepNesting(engine);
  limitQuoteExtent(engine);
  leaveOutRawComments(engine);
  installOverrides(engine);
  return engine;
}

export const markdownEngine = createEngine();

// Markdown in, HTML out (unsanitised). With `highlightLater`, code blocks are left plain.
export function parseMarkdown(md, { highlightLater = false } = {}) {
  return markdownEngine.render(md, { highlightLater });
}

// The same in two halves, for a document shown a part at a time: the whole text is parsed
// once (link definitions anywhere apply everywhere), and any run of whole top-level blocks
// is then written out on its own.
export function parseMarkdownBlocks(md, { highlightLater = false } = {}) {
  const env = { highlightLater };
  return { tokens: markdownEngine.parse(md, env), env };
}

// `holdHighlighted`: see codeBlockHtml's `hold`.
export function renderMarkdownBlocks(tokens, env, { holdHighlighted = null } = {}) {
  return markdownEngine.renderer.render(tokens, markdownEngine.options, holdHighlighted ? { ...env, holdHighlighted } : env);
}
