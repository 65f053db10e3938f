// Where raw Markdown holds code that has to reach the parser exactly as written: fenced
// code blocks, indented code blocks and inline code spans. Math extraction runs on the raw
// text before parsing and skips these regions, so "$" in a shell line stays a dollar.
//
// One pass over the lines, following the Markdown block rules as far as code placement
// needs them: block quotes ("> "), list items (the marker, then continuation lines
// indented to the item's content), paragraphs with lazy continuation lines, headings and
// rules. Raw HTML blocks and link definitions are left to the parser. Where a line could
// be read either way it is read as prose: a formula shown as code is worse than the rare
// code line read as prose.
//
// Linear in the text length, also for hostile input (deep nesting, long runs of markers,
// thousands of blank lines): every step on a line consumes characters or stops.
import { findCodeSpans } from './code-spans.js';

const TAB_STOP = 4;
const SPACE = 32;
const TAB = 9;
const CR = 13;
const GT = 62;
const BACKTICK = 96;
const TILDE = 126;
const DOLLAR = 36;
const HASH = 35;

// Returns the regions as a flat, ordered list of [start, end) offsets: [s0, e0, s1, e1, ...].
export function findCodeRegions(text) {
  return new BlockScan(text).run();
}

class BlockScan {
  constructor(text) {
    this.text = text;
    this.regions = [];
    // Open containers, outermost first: { quote: true } or { width } for a list item whose
    // content starts `width` columns in. quoteIndexes lists where the quotes sit.
    this.containers = [];
    this.quoteIndexes = [];
    // The open leaf block of the innermost container: null, 'para', 'indented' or a fence.
    this.leaf = null;
    // The paragraph being collected (offsets), scanned for code spans once it ends.
    this.groupStart = -1;
    this.groupEnd = -1;
    // Whether the prose since the last code region left a "$$" formula open: an indented
    // line inside one is part of the formula, not code.
    this.displayOpen = false;
  }

  run() {
    const { text } = this;
    let start = 0;
    while (start <= text.length) {
      let end = text.indexOf('\n', start);
      if (end === -1) end = text.length;
      this.line(start, end);
      start = end + 1;
    }
    this.endGroup();
    return this.regions;
  }

  line(lineStart, lineEnd) {
    const { text } = this;
    const end = lineEnd > lineStart && text.charCodeAt(lineEnd - 1) === CR ? lineEnd - 1 : lineEnd;
    const at = new LineCursor(text, lineStart, end);
    const matched = this.matchContainers(at);
    const allMatched = matched === this.containers.length;

    if (this.leaf && this.leaf.fence) {
      if (allMatched) {
        if (at.isClosingFence(this.leaf)) this.leaf = null;
        this.markCode(lineStart, lineEnd);
        return;
      }
      this.leaf = null; // the fence ends with its container
    } else if (this.leaf === 'indented') {
      if (allMatched && (at.isBlank() || at.indent() >= TAB_STOP)) {
        if (!at.isBlank()) this.markCode(lineStart, lineEnd);
        return;
      }
      this.leaf = null;
    }

    if (at.startsContainer()) {
      this.closeContainers(matched);
      while (at.indent() < TAB_STOP && this.openContainer(at));
    } else if (at.isBlank()) {
      this.closeContainers(matched);
      return;
    } else if (!allMatched) {
      if (this.leaf === 'para' && !at.interruptsParagraph()) {
        this.addToGroup(lineStart, lineEnd); // lazy continuation line
        return;
      }
      this.closeContainers(matched);
    }

    if (at.isBlank()) {
      this.endGroup();
      this.leaf = null;
      return;
    }
    const fence = at.fenceOpening();
    if (fence) {
      this.endGroup();
      this.leaf = fence;
      this.markCode(lineStart, lineEnd);
      return;
    }
    if (at.indent() >= TAB_STOP && this.leaf !== 'para') {
      this.endGroup();
      if (!this.displayOpen) {
        this.leaf = 'indented';
        this.markCode(lineStart, lineEnd);
        return;
      }
    }
    if (at.isThematicBreak() || (this.leaf === 'para' && at.isSetextUnderline())) {
      this.endGroup();
      this.leaf = null;
      return;
    }
    if (at.isAtxHeading()) {
      this.endGroup();
      this.addToGroup(lineStart, lineEnd);
      this.endGroup();
      this.leaf = null;
      return;
    }
    if (this.leaf !== 'para') this.endGroup();
    this.leaf = 'para';
    this.addToGroup(lineStart, lineEnd);
  }

  // Walks the open containers this line continues; returns how many it does.
  matchContainers(at) {
    const { containers } = this;
    // An item may start with one blank line, not two: "-" then a blank line is empty.
    const innermost = containers[containers.length - 1];
    const emptyItem = innermost !== undefined && innermost.blankStart === true;
    if (emptyItem) innermost.blankStart = false;
    for (let k = 0; k < containers.length; k += 1) {
      if (containers[k].quote) {
        if (!at.takeQuoteMarker()) return k;
      } else if (at.isBlank()) {
        // A blank line continues every list item up to the next quote.
        const next = this.nextQuoteFrom(k);
        return emptyItem && next === containers.length ? next - 1 : next;
      } else if (at.indent() >= containers[k].width) {
        at.skipColumns(containers[k].width);
      } else {
        return k;
      }
    }
    return containers.length;
  }

  nextQuoteFrom(k) {
    const { quoteIndexes } = this;
    let low = 0;
    let high = quoteIndexes.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (quoteIndexes[mid] < k) low = mid + 1;
      else high = mid;
    }
    return low < quoteIndexes.length ? quoteIndexes[low] : this.containers.length;
  }

  openContainer(at) {
    if (at.takeQuoteMarker()) {
      this.quoteIndexes.push(this.containers.length);
      this.containers.push({ quote: true });
      return true;
    }
    const width = at.takeListMarker();
    if (width === 0) return false;
    this.containers.push({ width, blankStart: at.isBlank() });
    return true;
  }

  closeContainers(keep) {
    if (keep < this.containers.length) this.containers.length = keep;
    while (this.quoteIndexes.length > 0 && this.quoteIndexes[this.quoteIndexes.length - 1] >= keep) {
      this.quoteIndexes.pop();
    }
    this.endGroup();
    this.leaf = null;
  }

  addToGroup(start, end) {
    if (this.groupStart < 0) this.groupStart = start;
    this.groupEnd = end;
  }

  endGroup() {
    if (this.groupStart < 0) return;
    const { text } = this;
    let proseFrom = this.groupStart;
    findCodeSpans(text, this.groupStart, this.groupEnd, (start, end) => {
      this.countDisplayDelimiters(proseFrom, start);
      this.addRegion(start, end);
      proseFrom = end;
    });
    this.countDisplayDelimiters(proseFrom, this.groupEnd);
    this.groupStart = -1;
  }

  // "$$" pairs up left to right, as display math extraction reads them.
  countDisplayDelimiters(from, to) {
    const { text } = this;
    for (let i = from; i < to - 1; i += 1) {
      if (text.charCodeAt(i) === DOLLAR && text.charCodeAt(i + 1) === DOLLAR) {
        this.displayOpen = !this.displayOpen;
        i += 1;
      }
    }
  }

  markCode(start, end) {
    this.addRegion(start, end);
  }

  addRegion(start, end) {
    const { regions } = this;
    this.displayOpen = false; // math never pairs across code
    const last = regions.length - 1;
    if (last > 0 && regions[last] >= start - 1) {
      regions[last] = end;
    } else {
      regions.push(start, end);
    }
  }
}

// A position inside one line, measured in columns as well as characters because tabs
// count to the next multiple of four and a container can take part of a tab.
class LineCursor {
  constructor(text, start, end) {
    this.text = text;
    this.start = start;
    this.end = end;
    this.i = start;
    this.col = 0; // column where text[i] starts
    this.vcol = 0; // column consumed so far; above col when part of a tab at i is taken
    this.runFrom = -1; // cached whitespace run: valid for i in [runFrom, runEnd]
    this.runEnd = -1;
    this.runEndCol = 0;
    this.marks = null; // per mark of a rule: what the line holds, see markFacts
  }

  // Where the whitespace at the cursor ends, cached so that nested containers do not
  // measure the same indentation again and again.
  scanRun() {
    if (this.i >= this.runFrom && this.i <= this.runEnd) return;
    const { text, end } = this;
    let j = this.i;
    let col = this.col;
    while (j < end) {
      const c = text.charCodeAt(j);
      if (c === SPACE) col += 1;
      else if (c === TAB) col += TAB_STOP - (col % TAB_STOP);
      else break;
      j += 1;
    }
    this.runFrom = this.i;
    this.runEnd = j;
    this.runEndCol = col;
  }

  indent() {
    this.scanRun();
    return this.runEndCol - this.vcol;
  }

  firstNonSpace() {
    this.scanRun();
    return this.runEnd;
  }

  isBlank() {
    return this.firstNonSpace() === this.end;
  }

  // Takes n columns of whitespace (the caller checked there are that many).
  skipColumns(n) {
    const { text } = this;
    const target = this.vcol + n;
    while (this.i < this.end) {
      const c = text.charCodeAt(this.i);
      let next;
      if (c === SPACE) next = this.col + 1;
      else if (c === TAB) next = this.col + TAB_STOP - (this.col % TAB_STOP);
      else break;
      if (next > target) break;
      this.i += 1;
      this.col = next;
    }
    this.vcol = Math.max(target, this.col);
  }

  // Moves past the indentation to position j (a non-space character on this line).
  moveTo(j) {
    this.scanRun();
    this.i = j;
    this.col = this.runEndCol;
    this.vcol = this.col;
  }

  takeQuoteMarker() {
    const j = this.firstNonSpace();
    if (this.indent() > 3 || j >= this.end || this.text.charCodeAt(j) !== GT) return false;
    this.moveTo(j);
    this.i += 1;
    this.col += 1;
    this.vcol = this.col;
    const c = this.text.charCodeAt(this.i);
    if (this.i < this.end && (c === SPACE || c === TAB)) this.skipColumns(1);
    return true;
  }

  startsContainer() {
    if (this.indent() > 3) return false;
    const j = this.firstNonSpace();
    if (j < this.end && this.text.charCodeAt(j) === GT) return true;
    return this.listMarkerEnd(j) > 0;
  }

  // End of a list marker ("-", "+", "*", "1.", "1)") at j followed by a space, a tab or
  // the line's end; 0 when there is none. A rule like "- - -" is not a list item.
  listMarkerEnd(j) {
    const { text, end } = this;
    if (j >= end) return 0;
    const c = text[j];
    let k = j;
    if (c === '-' || c === '+' || c === '*') {
      k = j + 1;
    } else {
      while (k < end && k - j < 9 && text[k] >= '0' && text[k] <= '9') k += 1;
      if (k === j || k >= end || (text[k] !== '.' && text[k] !== ')')) return 0;
      k += 1;
    }
    if (k < end && text.charCodeAt(k) !== SPACE && text.charCodeAt(k) !== TAB) return 0;
    if ((c === '-' || c === '*') && this.isThematicBreakFrom(j)) return 0;
    return k;
  }

  // Takes a list marker and the spaces after it; returns the item's content width in
  // columns from where the cursor stood, or 0 when no marker is here.
  takeListMarker() {
    if (this.indent() > 3) return 0;
    const startCol = this.vcol;
    const j = this.firstNonSpace();
    const markerEnd = this.listMarkerEnd(j);
    if (markerEnd === 0) return 0;
    this.moveTo(j);
    this.col += markerEnd - j;
    this.i = markerEnd;
    this.vcol = this.col;
    // Content after one to four spaces; more than four means the content is indented
    // code that starts one column after the marker; nothing means a blank start.
    const spaces = this.indent();
    const taken = this.isBlank() || spaces > 4 ? 1 : spaces;
    if (!this.isBlank()) this.skipColumns(taken);
    return this.vcol - startCol + (this.isBlank() ? 1 : 0);
  }

  fenceOpening() {
    if (this.indent() > 3) return null;
    const { text, end } = this;
    const j = this.firstNonSpace();
    const c = text.charCodeAt(j);
    if (c !== BACKTICK && c !== TILDE) return null;
    let k = j;
    while (k < end && text.charCodeAt(k) === c) k += 1;
    if (k - j < 3) return null;
    if (c === BACKTICK) {
      for (let m = k; m < end; m += 1) if (text.charCodeAt(m) === BACKTICK) return null;
    }
    return { fence: c, length: k - j };
  }

  isClosingFence({ fence, length }) {
    if (this.indent() > 3) return false;
    const { text, end } = this;
    let k = this.firstNonSpace();
    const j = k;
    while (k < end && text.charCodeAt(k) === fence) k += 1;
    if (k - j < length) return false;
    while (k < end && (text.charCodeAt(k) === SPACE || text.charCodeAt(k) === TAB)) k += 1;
    return k === end;
  }

  // Lines that end a paragraph instead of continuing it lazily.
  interruptsParagraph() {
    return this.fenceOpening() !== null || this.isThematicBreak() || this.isAtxHeading();
  }

  isThematicBreak() {
    return this.indent() <= 3 && this.isThematicBreakFrom(this.firstNonSpace());
  }

  // Three or more "-", "*" or "_" with only spaces between, to the line's end. What the
  // line holds is gathered once per mark, so that "- - - ... x" stays linear.
  isThematicBreakFrom(j) {
    const mark = this.text[j];
    if (mark !== '-' && mark !== '*' && mark !== '_') return false;
    const { lastOther, thirdLast } = this.markFacts(mark);
    return lastOther < j && thirdLast >= j;
  }

  // The last character that is neither the mark nor a space, and the third-last mark.
  markFacts(mark) {
    if (this.marks === null) this.marks = new Map();
    if (!this.marks.has(mark)) {
      const { text, end } = this;
      let lastOther = -1;
      const lastMarks = [-1, -1, -1];
      for (let k = this.start; k < end; k += 1) {
        const c = text[k];
        if (c === mark) {
          lastMarks.shift();
          lastMarks.push(k);
        } else if (c !== ' ' && c !== '\t') {
          lastOther = k;
        }
      }
      this.marks.set(mark, { lastOther, thirdLast: lastMarks[0] });
    }
    return this.marks.get(mark);
  }

  isSetextUnderline() {
    if (this.indent() > 3) return false;
    const { text, end } = this;
    const j = this.firstNonSpace();
    const mark = text[j];
    if (mark !== '=' && mark !== '-') return false;
    let k = j;
    while (k < end && text[k] === mark) k += 1;
    while (k < end && (text[k] === ' ' || text[k] === '\t')) k += 1;
    return k === end;
  }

  isAtxHeading() {
    if (this.indent() > 3) return false;
    const { text, end } = this;
    const j = this.firstNonSpace();
    let k = j;
    while (k < end && k - j < 7 && text.charCodeAt(k) === HASH) k += 1;
    if (k === j || k - j > 6) return false;
    return k === end || text[k] === ' ' || text[k] === '\t';
  }
}
