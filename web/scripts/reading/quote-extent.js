// The parser finds where a block quote ends by reading ahead through every lazy line: in a
// document where short quotes and plain lines alternate, each quote reads to the end of the
// document, so the whole parse grows with the square of its length. The quote's own content
// usually stops long before (an open code fence ends at the first lazy line). So a quote is
// first parsed with a limited view of the lines after it, and again with all of them only
// when its content reached the edge of that view; what it makes is the same either way.
import { wrapRule, whileCounted } from './parser-hooks.js';

const FIRST_VIEW = 16;
// A quote is tried with the view only when the lines past it are this many times more than
// the view and the quote's own lines: a try that fails then costs a fraction of the parse
// that follows it.
const GROWTH = 4;
// The content rules read at most this far past the last line they take.
const LOOKAHEAD = 2;

const TRYING = Symbol('a quote is being tried with a limited view');
const REREAD = Symbol('quotes around being read again in full after a failed try');
// Quotes inside that many quotes read again in full are not tried: each failed try parses the
// levels inside it once more, and in a deep stair of quotes every level would fail its own.
const REREADS_AROUND = 3;

// A line opening with ">" (not outdented) is the quote's whatever precedes it; only the lazy
// lines after such lines are read ahead through, so the view starts where they stop.
function quoteLinesEnd(state, startLine, endLine) {
  let line = startLine + 1;
  while (line < endLine && state.sCount[line] >= state.blkIndent) {
    const pos = state.bMarks[line] + state.tShift[line];
    if (pos >= state.eMarks[line] || state.src.charCodeAt(pos) !== 0x3e /* > */) break;
    line += 1;
  }
  return line;
}

// A link definition reads lazy lines on, past the view's edge: one read in a try may have
// been cut there (its title dropped, yet the definition kept, and the first one read wins).
// A try that read any is therefore undone with its definitions, which went to a layer over
// the document's own. Answers whether the try stands: its content stopped inside the view.
function tryQuote(state, parse) {
  const { env } = state;
  const before = env.references;
  const layer = Object.create(before ?? null);
  env.references = layer;
  state[TRYING] = true;
  try {
    return parse() && Object.keys(layer).length === 0;
  } finally {
    state[TRYING] = false;
    env.references = before;
  }
}

export function limitQuoteExtent(engine, firstView = FIRST_VIEW) {
  wrapRule(engine.block.ruler, 'blockquote', (parseQuote) => (state, startLine, endLine, silent) => {
    // Quotes inside a quote being tried are bounded by its view already. Trying them too
    // would parse every level again for each level around it.
    if (silent || state[TRYING] || (state[REREAD] ?? 0) >= REREADS_AROUND) return parseQuote(state, startLine, endLine, silent);
    const from = quoteLinesEnd(state, startLine, endLine);
    const end = from + firstView;
    if (endLine - from <= GROWTH * Math.max(firstView, from - startLine)) return parseQuote(state, startLine, endLine, false);
    const tokenCount = state.tokens.length;
    let isQuote = true;
    const stands = tryQuote(state, () => {
      isQuote = parseQuote(state, startLine, end, false);
      return isQuote && state.line < end - LOOKAHEAD;
    });
    if (!isQuote) return false;
    if (stands) return true;
    // The content ran to the edge of the view: undo and read all the lines.
    state.tokens.length = tokenCount;
    state.line = startLine;
    return whileCounted(state, REREAD, () => parseQuote(state, startLine, endLine, false));
  });
}
