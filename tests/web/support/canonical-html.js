// HTML written in one canonical form, so that two renderings that make the same page
// compare equal: attributes sorted, white space between and at the edges of blocks dropped,
// runs of white space outside <pre> made one space (none after a line break), and forms known to display the same
// written one way (a cell's align attribute as its text-align style, task-list classes
// and comments left out). With { bare: true } the page's own additions go too (heading ids, lazy images,
// the code header and highlighting, the newline ending code), leaving plain GitHub-flavoured HTML.
import { JSDOM } from 'jsdom';

const { document, NodeFilter } = new JSDOM('').window;

const BLOCKS = new Set(['address', 'article', 'aside', 'blockquote', 'caption', 'dd', 'details', 'dialog', 'div', 'dl',
  'dt', 'fieldset', 'figcaption', 'figure', 'footer', 'form', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'header', 'hr',
  'li', 'main', 'nav', 'ol', 'p', 'pre', 'section', 'summary', 'table', 'tbody', 'td', 'tfoot', 'th', 'thead', 'tr',
  'ul', 'colgroup', 'col', 'body', 'template']);
const VOID = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source', 'track', 'wbr']);
const TASK_LIST_CLASSES = new Set(['task-list-item', 'contains-task-list', 'task-list-item-checkbox']);

const isBlock = (node) => node?.nodeType === 1 && BLOCKS.has(node.localName);
const escapeText = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/\u00a0/g, '&nbsp;');
const escapeValue = (text) => escapeText(text).replace(/"/g, '&quot;');

function cellAlignAsStyle(element) {
  if (!['td', 'th'].includes(element.localName) || !element.hasAttribute('align')) return;
  const style = element.getAttribute('style') || '';
  element.setAttribute('style', `text-align:${element.getAttribute('align')};${style}`);
  element.removeAttribute('align');
}

function withoutTaskListClasses(element) {
  if (!element.hasAttribute('class')) return;
  const kept = [...element.classList].filter((c) => !TASK_LIST_CLASSES.has(c));
  if (kept.length) element.setAttribute('class', kept.join(' '));
  else element.removeAttribute('class');
}

function normaliseStyle(element) {
  if (!element.hasAttribute('style')) return;
  const style = element.getAttribute('style').split(';').map((s) => s.replace(/\s+/g, '')).filter(Boolean).join(';');
  element.setAttribute('style', style);
}

// The page's code block (header, highlighted code with the whole info string as class)
// written as a plain block whose class names the first word of the info string only.
function bareCodeBlock(pre) {
  const header = pre.querySelector(':scope > div.code-hdr');
  const code = pre.querySelector(':scope > code');
  if (!header || !code) return;
  const plain = document.createElement('code');
  const language = header.querySelector('span')?.textContent.split(/\s+/)[0];
  if (language) plain.setAttribute('class', `language-${language}`);
  plain.textContent = code.textContent;
  pre.replaceChildren(plain);
}

// Plain code text without the newline that ends its last line.
function plainCodeText(pre) {
  const code = pre.querySelector(':scope > code');
  if (code && !code.querySelector('*')) code.textContent = code.textContent.replace(/\n$/, '');
}

function equivalentForms(root, bare) {
  for (const element of root.querySelectorAll('*')) {
    cellAlignAsStyle(element);
    withoutTaskListClasses(element);
    normaliseStyle(element);
    if (bare && /^h[1-6]$/.test(element.localName)) element.removeAttribute('id');
    if (bare && element.localName === 'img') element.removeAttribute('loading');
  }
  if (bare) root.querySelectorAll('pre').forEach((pre) => { bareCodeBlock(pre); plainCodeText(pre); });
}

function textOf(node, inPre) {
  if (inPre) return node.data;
  let text = node.data.replace(/[ \t\n\r\f]+/g, ' ');
  const parentIsBlock = isBlock(node.parentNode) || node.parentNode.nodeType === 11;
  const after = node.previousSibling;
  if (isBlock(after) || after?.localName === 'br' || (!after && parentIsBlock)) text = text.replace(/^ /, '');
  if (isBlock(node.nextSibling) || (!node.nextSibling && parentIsBlock)) text = text.replace(/ $/, '');
  return text;
}

function serialise(node, inPre) {
  if (node.nodeType === 3) return escapeText(textOf(node, inPre));
  if (node.nodeType === 8) return `<!--${node.data}-->`;
  if (node.nodeType !== 1) return [...node.childNodes].map((c) => serialise(c, inPre)).join('');
  const name = node.localName;
  const attributes = [...node.attributes].map((a) => [a.name, a.value]).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
    .map(([n, v]) => ` ${n}="${escapeValue(v)}"`).join('');
  const content = name === 'template' ? node.content : node;
  const inner = [...content.childNodes].map((c) => serialise(c, inPre || name === 'pre')).join('');
  return VOID.has(name) ? `<${name}${attributes}>` : `<${name}${attributes}>${inner}</${name}>`;
}

// No comment reaches the page (the sanitiser removes each one; the renderer leaves most out
// before), so comments go, and the text on either side becomes one run.
function withoutComments(root) {
  const comments = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_COMMENT);
  while (walker.nextNode()) comments.push(walker.currentNode);
  comments.forEach((comment) => comment.remove());
  root.normalize();
  root.querySelectorAll('template').forEach((template) => withoutComments(template.content));
}

export function canonicalHtml(html, { bare = false } = {}) {
  const holder = document.createElement('template');
  holder.innerHTML = html;
  withoutComments(holder.content);
  equivalentForms(holder.content, bare);
  return serialise(holder.content, false);
}
