// Loading classic scripts on demand, in a jsdom page that really fetches and runs them.
// The page's origin is served from a table of script texts; an address not in it fails.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM, ResourceLoader } from 'jsdom';

const ORIGIN = 'https://app.test';
const served = new Map();

class TableLoader extends ResourceLoader {
  fetch(url) {
    const path = new URL(url).pathname;
    if (!served.has(path)) return Promise.reject(new Error(`404 ${path}`));
    return Promise.resolve(Buffer.from(served.get(path)));
  }
}

// Each script counts its runs in the page, under its own path.
function serve(path, extra = '') {
  served.set(path, `window.runs = window.runs || {};
    window.runs[${JSON.stringify(path)}] = (window.runs[${JSON.stringify(path)}] || 0) + 1; ${extra}`);
  return path;
}

const { window } = new JSDOM('<!DOCTYPE html><html><head></head><body></body></html>', {
  url: `${ORIGIN}/index.html`,
  resources: new TableLoader(),
  runScripts: 'dangerously',
});
Object.assign(globalThis, { window, document: window.document });

const { loadScriptOnce } = await import('../../../web/scripts/shell/lazy-script.js');
const { loadPdfLibrary, PDF_LIBRARY_ADDRESS } = await import('../../../web/scripts/shell/pdf-library.js');

const scriptsFor = (path) => [...document.querySelectorAll('script')].filter((s) => s.src === `${ORIGIN}${path}`);

test('a load resolves once the script has run, from one script element in the head', async () => {
  const path = serve('/lib/first.js');
  await loadScriptOnce(path);
  assert.equal(window.runs[path], 1);
  assert.equal(scriptsFor(path).length, 1);
  assert.equal(scriptsFor(path)[0].parentNode, document.head);
});

test('later calls, pending or after the load, and by another form of the address, reuse the first load', async () => {
  const path = serve('/lib/shared.js');
  const first = loadScriptOnce(path);
  assert.equal(loadScriptOnce('lib/shared.js'), first);
  await first;
  assert.equal(loadScriptOnce(`${ORIGIN}${path}`), first);
  await loadScriptOnce(path);
  assert.equal(window.runs[path], 1);
  assert.equal(scriptsFor(path).length, 1);
});

test('a script that cannot be loaded rejects with an error naming it, leaves no element, and may be tried again', async () => {
  const path = '/lib/missing.js';
  await assert.rejects(loadScriptOnce(path), (error) => {
    assert.ok(error instanceof Error);
    assert.equal(error.message, `could not load the script ${ORIGIN}${path}`);
    return true;
  });
  assert.equal(scriptsFor(path).length, 0);
  serve(path);
  await loadScriptOnce(path);
  assert.equal(window.runs[path], 1);
});

test('the PDF library comes from its embedded address, once, and hands over html2pdf', async () => {
  assert.equal(PDF_LIBRARY_ADDRESS, '/lib/html2pdf.bundle.min.js');
  serve(PDF_LIBRARY_ADDRESS, 'window.html2pdf = function html2pdf() {};');
  const [first, second] = await Promise.all([loadPdfLibrary(), loadPdfLibrary()]);
  assert.equal(first, window.html2pdf);
  assert.equal(second, first);
  assert.equal(window.runs[PDF_LIBRARY_ADDRESS], 1);
});
