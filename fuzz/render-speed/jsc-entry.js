// Entry of the bundle that fuzz/render-speed.mjs runs in JavaScriptCore's shell (jsc):
//   jsc bundle.js -- LIST_FILE
// LIST_FILE names one input file a line. For each input it prints "START <n>" before and
// "RESULT <n> <json>" after rendering, so the caller can tell which input a run that it
// had to stop was working on.
import { STEP_NAMES, timeSteps, WARM_UP_DOCUMENT } from './steps.js';

/* global read, print, preciseTime, gc */
// The shell has no console; the libraries only use it for warnings.
if (typeof globalThis.console === 'undefined') {
  const say = (...args) => print(args.join(' '));
  globalThis.console = { log: say, warn: say, error: say, info: say, debug: () => {} };
}

const now = () => preciseTime() * 1000;
const files = read(globalThis.arguments[0]).split('\n').filter(Boolean);

for (let i = 0; i < 5; i += 1) timeSteps(WARM_UP_DOCUMENT, now);
print('READY');
files.forEach((file, n) => {
  const text = read(file);
  if (typeof gc === 'function') gc();
  print(`START ${n}`);
  let result;
  try {
    const { times, html } = timeSteps(text, now);
    result = { ...times, htmlLength: html.length };
  } catch (error) {
    result = { error: String(error && error.message ? error.message : error).slice(0, 200) };
  }
  print(`RESULT ${n} ${JSON.stringify(result)}`);
});
print(`DONE ${STEP_NAMES.length}`);
