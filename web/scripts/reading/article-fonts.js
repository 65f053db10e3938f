// The article's faces (headings, text, code, and the math typesetter's twenty) load when first
// used. Each one that arrives after a long document is in makes the engine lay the whole
// document out again: seconds a time for a megabyte. So they are all loaded once the page
// has shown itself, and a long render waits (briefly) for any still on the way.
const WAIT_MS = 1500;

function fontSet() {
  return globalThis.document?.fonts;
}

export function loadArticleFonts() {
  const fonts = fontSet();
  if (!fonts || typeof fonts.forEach !== 'function') return;
  const start = () => fonts.forEach((face) => {
    face.load().catch(() => {});
  });
  if (document.readyState === 'complete') setTimeout(start, 0);
  else window.addEventListener('load', () => setTimeout(start, 0), { once: true });
}

// Runs `work` once no face is loading (or after WAIT_MS); at once when none is.
export function whenArticleFontsReady(work) {
  const fonts = fontSet();
  if (!fonts || fonts.status !== 'loading' || !fonts.ready) {
    work();
    return;
  }
  Promise.race([fonts.ready, new Promise((resolve) => setTimeout(resolve, WAIT_MS))]).then(work, work);
}
