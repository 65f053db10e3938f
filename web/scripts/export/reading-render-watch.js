// Whether the reading area is still being written. A document is written at once or, when
// long, a part a frame: a status line first ("加载中...", "正在渲染大文件..."), then the first
// part, the later ones appended to it. Either way the reading area's children are replaced
// when a render starts, and the footer's word count is written once its last part is in
// (a render that fails or waits for its text writes none). Copying the area before then
// would export the status line or the first parts only.
import { byId } from '../shell/helpers.js';

let rendering = false;
let observer = null;

function take(records) {
  for (const record of records) {
    const inCount = record.target === byId('wc') || record.target.parentNode === byId('wc');
    rendering = !inCount;
  }
}

// Watches from the first import on, before the first document is shown.
function watch() {
  const content = byId('content');
  const count = byId('wc');
  const Observer = globalThis.window?.MutationObserver;
  if (observer || !content || !count || typeof Observer !== 'function') return;
  observer = new Observer(take);
  observer.observe(content, { childList: true });
  observer.observe(count, { childList: true, characterData: true, subtree: true });
}

watch();

// Records of this very turn are read at once: a render started in it counts.
export function readingAreaRendering() {
  if (observer) take(observer.takeRecords());
  return rendering;
}
