// Inline code spans in one paragraph of raw Markdown: a run of N backticks opens a span
// that the next run of exactly N backticks closes; a run with no such partner is plain
// text. A backslash before a run escapes its first backtick (inside a span backslashes
// are literal, which is why only runs outside spans are checked for one).
//
// Linear in the paragraph length, also for hostile input (thousands of unmatched runs):
// the runs are listed once, grouped by length, and each length keeps a cursor that only
// moves forward, so no run is looked at twice while searching for partners.

const BACKTICK = 96;
const BACKSLASH = 92;

// Calls onSpan(start, end) for every span in text[from, to), in order.
export function findCodeSpans(text, from, to, onSpan) {
  const starts = [];
  const lengths = [];
  const startsByLength = new Map();
  for (let i = from; i < to; i += 1) {
    if (text.charCodeAt(i) !== BACKTICK) continue;
    let j = i + 1;
    while (j < to && text.charCodeAt(j) === BACKTICK) j += 1;
    starts.push(i);
    lengths.push(j - i);
    if (!startsByLength.has(j - i)) startsByLength.set(j - i, []);
    startsByLength.get(j - i).push(i);
    i = j - 1;
  }
  if (starts.length < 2) return;

  const cursors = new Map();
  let spanEnd = from;
  for (let r = 0; r < starts.length; r += 1) {
    if (starts[r] < spanEnd) continue;
    let open = starts[r];
    let length = lengths[r];
    if (isEscaped(text, open, spanEnd)) {
      open += 1;
      length -= 1;
      if (length === 0) continue;
    }
    const candidates = startsByLength.get(length);
    if (!candidates) continue;
    let cursor = cursors.get(length) ?? 0;
    while (cursor < candidates.length && candidates[cursor] <= open) cursor += 1;
    cursors.set(length, cursor);
    if (cursor === candidates.length) continue;
    spanEnd = candidates[cursor] + length;
    onSpan(open, spanEnd);
  }
}

// An odd number of backslashes right before position i (and after `floor`) escapes it.
function isEscaped(text, i, floor) {
  let k = i - 1;
  while (k >= floor && text.charCodeAt(k) === BACKSLASH) k -= 1;
  return (i - 1 - k) % 2 === 1;
}
