// The Word converter (html-docx-js): embedded in the program at a fixed address
// (vite.config.js copies it there) and loaded when the first Word export starts, so that
// Word export works offline and the start-up does not parse a library seldom used.
import { loadScriptOnce } from '../shell/lazy-script.js';

export const WORD_LIBRARY_ADDRESS = '/lib/html-docx.js';

// Resolves to the converter, or null when it cannot be had (the script failed to load or
// defined nothing usable).
export async function loadWordLibrary() {
  try {
    await loadScriptOnce(WORD_LIBRARY_ADDRESS);
  } catch {
    return null;
  }
  const converter = window.htmlDocx;
  return converter && typeof converter.asBlob === 'function' ? converter : null;
}
