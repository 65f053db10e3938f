// Editing where the program runs: the real WebKitGTK web view. For 100 KB and 1 MB mixed
// documents and 150 KB of notes dense with formulas, in the split and the source editor:
// the time a keystroke takes the page (its handling, and until the next frame is painted)
// at the text's start and end, also for a keystroke that adds a line, and how often the
// split preview changed while the keys came;
// the split preview's render after the pause (to its last part) with the longest time the
// page could not answer meanwhile; and the time to open a 1 MB document in the WYSIWYG editor (from
// Ctrl+E to the editor's first frame). Prints figures; asserts nothing.
//
// Run it after building (it needs Xvfb, openbox and WebKitWebDriver, like the end-to-end
// tests; the program comes from QUIRN_PROGRAM or build/quirn-markdown-reader):
//   QUIRN_PROGRAM=$PWD/build-x/quirn-markdown-reader node bench/editing.bench.mjs [keystrokes]
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { programPath, removeTree, startApp, waitFor } from '../tests/e2e/lib/harness.js';
import { makeFormulaNotes, makeMixedDocument } from './lib/markdown-documents.mjs';

const keystrokes = Math.max(3, Number(process.argv[2] || 10));
const sizes = [['100 KB', 100_000, makeMixedDocument], ['1 MB', 1_000_000, makeMixedDocument], ['formula notes 150 KB', 150_000, makeFormulaNotes]];
const TYPING = [['start', 'x', 'keystroke'], ['end', 'x', 'keystroke'], ['start', '\n', 'new line']];

// --- Page side: these functions run inside the web view. ---

function pressCtrl(key) {
  document.dispatchEvent(new KeyboardEvent('keydown', { key, ctrlKey: true, bubbles: true, cancelable: true }));
}

// Types `count` characters into the text area through the engine's own typing path (the
// caret is put at the text's start or end first; each character goes in where the last
// one did), as a keystroke would; answers the median and worst time the page took to
// handle it and to paint the next frame. The engine lays the text out again from the
// changed line on, so a keystroke at the start costs the most.
function typeKeys(id, where, count, character, done) {
  const area = document.getElementById(id);
  area.focus();
  const at = where === 'start' ? 0 : area.value.length;
  area.setSelectionRange(at, at);
  const handling = [];
  const framed = [];
  // Changes of the split preview while the keys come: a preview written between keystrokes
  // competes with the typing.
  const preview = document.getElementById('split-content');
  let previewChanges = 0;
  const observer = new MutationObserver(() => { previewChanges += 1; });
  if (id === 'split-textarea') observer.observe(preview, { childList: true, subtree: true });
  const one = (i) => {
    if (i === count) {
      observer.disconnect();
      const sorted = (list) => [...list].sort((a, b) => a - b);
      const median = (list) => sorted(list)[Math.floor(list.length / 2)];
      done({ handling: median(handling), handlingMax: Math.max(...handling), frame: median(framed), frameMax: Math.max(...framed), previewChanges });
      return;
    }
    const start = performance.now();
    document.execCommand('insertText', false, character);
    handling.push(performance.now() - start);
    requestAnimationFrame(() => setTimeout(() => {
      framed.push(performance.now() - start);
      one(i + 1);
    }, 0));
  };
  // Let the caret's move be painted first.
  requestAnimationFrame(() => setTimeout(() => one(0), 0));
}

// Answers once the split preview has not changed for a second: the render a keystroke
// started after the pause is not counted against the next keystrokes.
function previewQuiet(done) {
  const preview = document.getElementById('split-content');
  let lastChange = performance.now();
  const observer = new MutationObserver(() => { lastChange = performance.now(); });
  observer.observe(preview, { childList: true, subtree: true });
  const check = () => {
    if (performance.now() - lastChange > 1000) {
      observer.disconnect();
      done(true);
    } else setTimeout(check, 100);
  };
  setTimeout(check, 500);
}

// One keystroke, then the preview written after the pause: the time from the pause's end
// to the last change of the preview, and the longest the page could not answer meanwhile.
function previewAfterKeystroke(delayMs, done) {
  const area = document.getElementById('split-textarea');
  const preview = document.getElementById('split-content');
  let lastChange = 0;
  let longest = 0;
  let lastTick = performance.now();
  let ticking = true;
  const tick = () => {
    const now = performance.now();
    longest = Math.max(longest, now - lastTick);
    lastTick = now;
    if (ticking) setTimeout(tick, 0);
  };
  const observer = new MutationObserver(() => { lastChange = performance.now(); });
  observer.observe(preview, { childList: true, subtree: true });
  performance.clearMeasures();
  const end = area.value.length;
  area.setRangeText('y', end, end, 'end');
  area.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: 'y' }));
  const typedAt = performance.now();
  setTimeout(() => { longest = 0; lastTick = performance.now(); tick(); }, delayMs - 5);
  // Quiet for a second after the last change: the preview is whole.
  const check = () => {
    const now = performance.now();
    if (lastChange && now - lastChange > 1000) {
      ticking = false;
      observer.disconnect();
      // The render steps' time (render-timing.js), summed by step.
      const steps = {};
      for (const entry of performance.getEntriesByType('measure')) {
        if (entry.name.startsWith('render:')) steps[entry.name.slice(7)] = (steps[entry.name.slice(7)] || 0) + entry.duration;
      }
      requestAnimationFrame(() => setTimeout(() => done({ render: lastChange - typedAt - delayMs, longest, steps }), 0));
      return;
    }
    setTimeout(check, 100);
  };
  setTimeout(check, delayMs + 100);
}

function openWysiwyg(done) {
  const view = document.getElementById('wysiwyg-view');
  const start = performance.now();
  const ready = () => view.querySelector('.ProseMirror[contenteditable="true"]');
  const observer = new MutationObserver(() => {
    if (!ready()) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => done({ open: performance.now() - start }), 0));
  });
  observer.observe(view, { childList: true, subtree: true });
  document.dispatchEvent(new KeyboardEvent('keydown', { key: 'e', ctrlKey: true, bubbles: true, cancelable: true }));
}

// --- Bench side. ---

const ms = (v) => (v >= 100 ? v.toFixed(0) : v.toFixed(1));
const folder = mkdtempSync(join(tmpdir(), 'quirn-editing-bench-'));
let app = null;
try {
  console.log(`Editing in the program's web view: ${programPath}`);
  console.log(`${keystrokes} keystrokes per row, median (worst); times in ms\n`);
  for (const [name, length, make] of sizes) {
    const path = join(folder, `${make.name}-${length}.md`);
    writeFileSync(path, make(length));
    app = await startApp({ args: [path] });
    // A keystroke in a 1 MB text area takes the engine seconds to lay out.
    await app.driver.manage().setTimeouts({ script: 600000 });
    await waitFor(app, () => document.getElementById('wc').textContent !== '', { timeout: 120000 });
    await app.exec(pressCtrl, '\\');
    await waitFor(app, () => document.getElementById('split-content').childElementCount > 0 && document.getElementById('wc').textContent !== '', { timeout: 120000 });
    // Let the entry's own preview finish first.
    await new Promise((r) => setTimeout(r, 3000));
    const typed = (label, result) => console.log(`${label.padEnd(32)} handling ${ms(result.handling)} (${ms(result.handlingMax)}), to next frame ${ms(result.frame)} (${ms(result.frameMax)})${label.startsWith('split') ? `, preview changed ${result.previewChanges} times meanwhile` : ''}`);
    for (const [where, character, what] of TYPING) {
      typed(`split ${name} ${what} at the ${where}:`, await app.execAsync(typeKeys, 'split-textarea', where, keystrokes, character));
      await app.execAsync(previewQuiet);
    }
    const preview = await app.execAsync(previewAfterKeystroke, 300);
    const steps = Object.entries(preview.steps).map(([step, time]) => `${step} ${ms(time)}`).join(', ');
    console.log(`split ${name.padEnd(7)} preview after the pause: ${ms(preview.render)}, longest unanswered ${ms(preview.longest)} (steps: ${steps})`);
    await app.exec(pressCtrl, '\\');
    await new Promise((r) => setTimeout(r, 3000));
    await app.exec(() => document.getElementById('src-btn').click());
    await new Promise((r) => setTimeout(r, 1000));
    for (const [where, character, what] of TYPING) {
      typed(`source ${name} ${what} at the ${where}:`, await app.execAsync(typeKeys, 'source-code', where, keystrokes, character));
    }
    // Leaving the source editor renders the document again and writes it to its file.
    await app.exec(() => document.getElementById('src-btn').click());
    await new Promise((r) => setTimeout(r, 5000));
    if (length >= 1_000_000) {
      const wysiwyg = await app.execAsync(openWysiwyg);
      console.log(`WYSIWYG ${name.padEnd(5)} open: ${ms(wysiwyg.open)}`);
    }
    await app.quit();
    app = null;
  }
} finally {
  if (app) await app.quit();
  removeTree(folder);
}
process.exit(0);
