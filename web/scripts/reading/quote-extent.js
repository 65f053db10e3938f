// The parser finds where a block quote ends by reading ahead through every lazy line: in a
// document where short quotes and plain lines alternate, each quote reads to the end of the
// document, so the whole parse grows with the square of its length. The quote's own content
// usually stops long before (an open code fence ends at the first lazy line). So a quote is
// parsed with a limited view of the lines after it, and again with a wider one only when
// its content reached the edge of that view; what it makes is the same either way.

const FIRST_VIEW = 256;
const GROWTH = 4;
// The content rules read at most this far past the last line they take.
const LOOKAHEAD = 2;

export function limitQuoteExtent(engine, firstView = FIRST_VIEW) {
  const rule = engine.block.ruler.__rules__.find((r) => r.name === 'blockquote');
  const parseQuote = rule.fn;
  engine.block.ruler.at('blockquote', (state, startLine, endLine, silent) => {
    if (silent) return parseQuote(state, startLine, endLine, true);
    for (let view = firstView; ; view *= GROWTH) {
      const end = startLine + view;
      if (end >= endLine) return parseQuote(state, startLine, endLine, false);
      const tokenCount = state.tokens.length;
      if (!parseQuote(state, startLine, end, false)) return false;
      if (state.line < end - LOOKAHEAD) return true;
      // The content ran to the edge of the view: undo and look further.
      state.tokens.length = tokenCount;
      state.line = startLine;
    }
  }, { alt: rule.alt });
}
