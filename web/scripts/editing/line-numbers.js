// The split editor's line numbers: one per line of its text, each beside its line (the
// number column and the text area share font, size, line height and top padding).
import { byId } from '../shell/helpers.js';

// Line feeds plus one: an empty text has one line, a text ending in a line feed an empty last one.
export function lineCount(text) {
  let count = 1;
  for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) count += 1;
  return count;
}

// The numbers from `first` to `last`, each followed by a line feed.
export function numbersText(first, last) {
  let text = '';
  for (let n = first; n <= last; n += 1) text += `${n}\n`;
  return text;
}

// Characters taken by the numbers 1 to n with their line feeds, counted by digit count.
export function numbersLength(n) {
  let length = 0;
  for (let digits = 1, low = 1; low <= n; digits += 1, low *= 10) {
    length += (Math.min(n, low * 10 - 1) - low + 1) * (digits + 1);
  }
  return length;
}

// The column is changed only when the count of lines changes, and then only at its end:
// for a long document most keystrokes leave it alone, and Enter adds one number.
export function showLineCount(column, count) {
  const shown = Number(column.dataset.lines) || 0;
  const node = column.firstChild;
  if (!shown || !node || node.nodeType !== 3 || column.childNodes.length !== 1) {
    column.textContent = numbersText(1, count);
  } else if (count > shown) {
    node.appendData(numbersText(shown + 1, count));
  } else if (count < shown) {
    const keep = numbersLength(count);
    node.deleteData(keep, node.length - keep);
  }
  column.dataset.lines = String(count);
}

// alignScroll false: while typing, reading the text area's scroll position would lay a long
// text out at once instead of with the next frame; the text area's own scroll event
// aligns the column when typing scrolls it.
export function updateLineNumbers({ alignScroll = true } = {}) {
  const area = byId('split-textarea');
  const column = byId('line-numbers');
  if (!area || !column) return;
  showLineCount(column, lineCount(area.value));
  if (alignScroll) column.scrollTop = area.scrollTop;
}
