// Times the rendering steps with the page's performance timeline, so a benchmark running
// in the real web view can read each step's cost ("render:parse", "render:sanitize", …)
// without a build of its own. Entries are cleared once the timeline holds too many.
const PREFIX = 'render:';
const LIMIT = 5000;
let recorded = 0;

function clock() {
  return globalThis.performance;
}

export function timedStep(name, work) {
  const perf = clock();
  if (!perf || typeof perf.measure !== 'function') return work();
  const start = perf.now();
  try {
    return work();
  } finally {
    recorded += 1;
    if (recorded > LIMIT) {
      perf.clearMeasures?.();
      recorded = 0;
    }
    try {
      perf.measure(PREFIX + name, { start, end: perf.now() });
    } catch {
      // Engines without measure options: timing is optional.
    }
  }
}
