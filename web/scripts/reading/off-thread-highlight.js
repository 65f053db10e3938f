// Colouring code blocks in a worker (highlight-worker.js), one block at a time, in the order
// asked. A block the worker has not coloured within its budget is given up: the worker is
// ended, since the highlighter cannot be interrupted, and the next block starts a new one.
//
// Where no worker can run (no Worker in this page, or its script failed to load),
// canColourOffThread() answers false and the caller colours on its own thread.

// A 150 KB block of JavaScript takes about a second; a block still not coloured after ten
// has met a grammar whose time grows faster than its text, and would take minutes more.
export const COLOUR_BUDGET_MS = 10_000;

let worker = null;
let failed = false;
// The block the worker has in hand, and those waiting for it.
let current = null;
const waiting = [];

const unavailable = () => new Error('the colouring worker could not run');

export function canColourOffThread() {
  return !failed && typeof globalThis.Worker === 'function';
}

function startWorker() {
  const started = new Worker(new URL('./highlight-worker.js', import.meta.url), { type: 'module' });
  // A worker already ended (given up on) has nothing more to say.
  started.onmessage = ({ data }) => {
    if (worker === started) finish(data.html);
  };
  started.onerror = (event) => {
    event.preventDefault?.();
    if (worker !== started) return;
    failed = true;
    endWorker();
  };
  return started;
}

function endWorker() {
  worker?.terminate();
  worker = null;
  finish(null);
}

// Ends the block in hand with its HTML, or with null (given up); once the worker has
// failed, every block still asked for fails with it.
function finish(html) {
  const request = current;
  current = null;
  if (request) {
    clearTimeout(request.timer);
    request.signal?.removeEventListener('abort', request.onAbort);
    if (failed) request.reject(unavailable());
    else request.resolve(html);
  }
  if (failed) {
    for (const waiter of waiting.splice(0)) waiter.reject(unavailable());
    return;
  }
  startNext();
}

function startNext() {
  while (!current && waiting.length > 0) {
    const request = waiting.shift();
    try {
      worker ??= startWorker();
    } catch (error) {
      failed = true;
      request.reject(error);
      finish(null);
      return;
    }
    current = request;
    request.timer = setTimeout(endWorker, request.budgetMs);
    worker.postMessage({ code: request.code, language: request.language });
  }
}

function listen(request, signal) {
  request.signal = signal;
  request.onAbort = () => {
    if (current === request) {
      // Not stopped: the next run usually asks for the same block, and takes it over.
      request.abandoned = true;
      request.resolve(null);
    } else if (waiting.includes(request)) {
      waiting.splice(waiting.indexOf(request), 1);
      request.resolve(null);
    }
  };
  signal?.addEventListener('abort', request.onAbort, { once: true });
}

// Resolves with the block's coloured HTML, or with null when the worker took longer than
// `budgetMs` over it or `signal` was aborted first; rejects when the worker cannot run.
export function colourOffThread(code, language, { budgetMs = COLOUR_BUDGET_MS, signal } = {}) {
  return new Promise((resolve, reject) => {
    if (!canColourOffThread()) {
      reject(unavailable());
      return;
    }
    if (signal?.aborted) {
      resolve(null);
      return;
    }
    // The block in hand, given up by the run that asked for it: this caller takes it over,
    // within what is left of its budget.
    if (current?.abandoned && current.code === code && current.language === language) {
      Object.assign(current, { abandoned: false, resolve, reject });
      listen(current, signal);
      return;
    }
    // Nobody wants it any more: the worker is freed for this block.
    if (current?.abandoned) endWorker();
    const request = { code, language, budgetMs, resolve, reject };
    listen(request, signal);
    waiting.push(request);
    startNext();
  });
}
