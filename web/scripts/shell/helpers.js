// Small helpers shared by every part of the page. All are synchronous and pure
// (byId only reads the document).
import { IMAGE_EXTENSIONS, MARKDOWN_EXTENSIONS } from './file-extensions.js';

// Areas that show a document's own markup: its headings keep their ids, which may
// repeat the page's (a heading "Toast" is `#toast`), so they never answer a lookup.
const DOCUMENT_AREAS = '#content, #split-content, #wysiwyg-view';

const insideDocument = (element) => Boolean(element.parentElement?.closest(DOCUMENT_AREAS));

export function byId(id) {
  const first = document.getElementById(id);
  if (!first || !insideDocument(first)) return first;
  for (const element of document.querySelectorAll('[id]')) {
    if (element.id === id && !insideDocument(element)) return element;
  }
  return null;
}

// Events on text may report the text node; the element around it is what counts.
export function elementOf(target) {
  if (!target) return null;
  return target.nodeType === 1 ? target : target.parentElement;
}

// Ampersand first, so the entities added afterwards are not escaped twice in one call.
export function escapeHtml(text) {
  return String(text)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

// Counts whitespace-separated pieces: a run of CJK text without spaces is one word.
export function countWords(text) {
  const trimmed = String(text).trim();
  return trimmed === '' ? 0 : trimmed.split(/\s+/u).length;
}

const endingOf = (extensions) => new RegExp(`\\.(${extensions.join('|')})$`, 'i');
const MARKDOWN_NAME = endingOf(MARKDOWN_EXTENSIONS);
const IMAGE_NAME = endingOf(IMAGE_EXTENSIONS);

export function isMarkdownFile(name) {
  return MARKDOWN_NAME.test(String(name));
}

export function isImageFile(name) {
  return IMAGE_NAME.test(String(name));
}

function asBytes(buffer) {
  if (ArrayBuffer.isView(buffer)) return new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength);
  return new Uint8Array(buffer);
}

// btoa wants one character per byte (code 0-255), never UTF-8 of the characters; chunks keep
// String.fromCharCode's argument list small.
export function bytesToBase64(buffer) {
  const bytes = asBytes(buffer);
  let binary = '';
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
  }
  return btoa(binary);
}
