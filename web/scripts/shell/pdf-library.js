// The image-PDF library: embedded in the program at a fixed address (vite.config.js copies
// it there) and loaded only when an export first needs it.
import { loadScriptOnce } from './lazy-script.js';

export const PDF_LIBRARY_ADDRESS = '/lib/html2pdf.bundle.min.js';

/** Resolves to the library's html2pdf function. */
export async function loadPdfLibrary() {
  await loadScriptOnce(PDF_LIBRARY_ADDRESS);
  if (typeof window.html2pdf !== 'function') {
    throw new Error(`the script ${PDF_LIBRARY_ADDRESS} loaded but defined no html2pdf`);
  }
  return window.html2pdf;
}
