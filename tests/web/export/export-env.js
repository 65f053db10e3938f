// Helpers for the export tests on the real main page in jsdom (tests/web/support/page-env.js).

// Answers the page's on-demand script loads: a path in `table` runs its function on the
// window and loads; any other fails, as an address the program does not embed would.
export function serveScripts(window, table) {
  const loaded = [];
  const observer = new window.MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeName !== 'SCRIPT' || !node.src) continue;
        const path = new URL(node.src).pathname;
        loaded.push(path);
        queueMicrotask(() => {
          const install = table[path];
          if (install) install(window);
          node.dispatchEvent(new window.Event(install ? 'load' : 'error'));
        });
      }
    }
  });
  observer.observe(window.document.head, { childList: true });
  return loaded;
}

// A stand-in for html2pdf.js: records each worker's options and source element (and whether
// that element was in the page at capture time), and answers a blob of `pdfText`.
export function fakeHtml2pdf(pdfText = '%PDF-1.4 test') {
  const jobs = [];
  const html2pdf = () => {
    const job = {};
    jobs.push(job);
    const worker = {
      set(options) { job.options = options; return worker; },
      from(element) {
        job.element = element;
        job.attached = element.isConnected;
        job.html = element.outerHTML;
        return worker;
      },
      outputPdf: async (type) => { job.output = type; return new Blob([pdfText]); },
      save: async () => { job.saved = true; },
    };
    return worker;
  };
  return { html2pdf, jobs };
}

export const fromBase64 = (text) => Buffer.from(text, 'base64').toString('utf8');

// A document record of the test's making, shown in the given view mode.
export async function showDocument({ appState, activateFile, settle }, fields) {
  const doc = {
    id: Date.now() + Math.random(), name: 'doc.md', size: 1, text: '# Doc', loaded: true, encoding: 'utf-8', ...fields,
  };
  appState.files.splice(0, appState.files.length, doc);
  await activateFile(doc.id);
  await settle();
  return doc;
}

// Every text the toast shows, in order, also when one replaces another within a turn.
export function recordToasts(window, toast) {
  const shown = [];
  new window.MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) shown.push(node.textContent);
    }
  }).observe(toast, { childList: true });
  return shown;
}
