// What the main page hands the export window for a native PDF: the article, the styles
// that lay it out as the reading area does, the theme and the target path, as one JSON
// text under a token. The host keeps the text unread; pdf-export.html is its one reader.
import { appState } from '../shell/state.js';
import { exportBaseName } from './base-name.js';

// "pdf-", the time, "-", and the base-36 digits of a random fraction after its "0.".
export function newExportToken() {
  return `pdf-${Date.now()}-${Math.random().toString(36).slice(2)}`;
}

export function pageTheme() {
  return document.documentElement.getAttribute('data-theme') || appState.theme || 'dark';
}

// The stylesheets as the page resolved them (absolute addresses, loadable from the export
// window), and the text of the style elements, in document order.
export function collectPageStyles() {
  // An empty address would resolve to the page itself: it names no stylesheet.
  const links = [...document.querySelectorAll('link[rel="stylesheet"]')]
    .filter((link) => link.getAttribute('href'))
    .map((link) => link.href);
  const styles = [...document.querySelectorAll('style')].map((style) => style.textContent || '').join('\n');
  return { links, styles };
}

export function buildPdfPayload({ name, article, savePath }) {
  const { links, styles } = collectPageStyles();
  return JSON.stringify({
    title: `${exportBaseName(name)}.pdf`,
    theme: pageTheme(),
    articleHtml: article.outerHTML,
    links,
    styles,
    savePath,
  });
}
