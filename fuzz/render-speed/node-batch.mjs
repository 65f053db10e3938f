// The Node side of fuzz/render-speed.mjs: the same steps and the same output lines as the
// JavaScriptCore bundle (see jsc-entry.js), plus sanitising in jsdom (a DOM far slower than
// the page's, so its figure only points at shapes worth a look in the page).
//   node fuzz/render-speed/node-batch.mjs LIST_FILE
import { readFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import { JSDOM } from 'jsdom';

const { window } = new JSDOM('<!doctype html><html><body></body></html>');
Object.assign(globalThis, { window, document: window.document });

const { STEP_NAMES, timeSteps, WARM_UP_DOCUMENT } = await import('./steps.js');
const { sanitizeHtml } = await import('../../web/scripts/reading/sanitize-html.js');

// jsdom takes many seconds over HTML of several megabytes (tens of thousands of formulas),
// which would hide the other figures behind the time cap and tells nothing about the page.
const SANITIZE_LIMIT = 2_000_000;
const now = () => performance.now();
const files = readFileSync(process.argv[2], 'utf8').split('\n').filter(Boolean);
const say = (line) => process.stdout.write(`${line}\n`);

for (let i = 0; i < 5; i += 1) sanitizeHtml(timeSteps(WARM_UP_DOCUMENT, now).html);
say('READY');
files.forEach((file, n) => {
  const text = readFileSync(file, 'utf8');
  globalThis.gc?.();
  say(`START ${n}`);
  let result;
  try {
    const { times, html } = timeSteps(text, now);
    result = { ...times, htmlLength: html.length };
    if (html.length <= SANITIZE_LIMIT) {
      const start = now();
      sanitizeHtml(html);
      result.sanitize = now() - start;
    }
  } catch (error) {
    result = { error: String(error?.message ?? error).slice(0, 200) };
  }
  say(`RESULT ${n} ${JSON.stringify(result)}`);
});
say(`DONE ${STEP_NAMES.length}`);
