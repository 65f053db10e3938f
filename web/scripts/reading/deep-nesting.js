// How deep block nesting may go. The parser counts one level per block quote and two per list
// (the list and its item); its own default of 100 silently DROPS whatever lies deeper, so a
// list nested 50 times lost its text. 1000 levels are 500 nested lists or 1000 nested
// quotes; the parser recurses once per level, and at that depth it uses about half the
// JavaScript stack of Node's default size (the web view's is larger).
import { wrapRule, whileCounted } from './parser-hooks.js';
export const NESTING_LIMIT = 1000;

// Quotes nest less deep. Each level of a quote reads all of its lines again to find where it
// ends, checking every lazy line (one without ">") for a block that would end it: quotes
// nested 1000 deep around a paragraph of 37,500 lazy lines kept the page parsing for minutes.
// At this depth that work stays under a second for a file of 150 KB, whatever its shape.
export const QUOTE_NESTING_LIMIT = 32;

const QUOTE_DEPTH = Symbol('block quotes around the blocks being parsed');

// Inline parsing shares that limit with blocks, and its link-label scan goes that deep at
// every "[": a run of brackets cost seconds at 1000. Inline nesting keeps the parser's own
// default.
export const INLINE_NESTING_LIMIT = 100;

// Lines below the limit are not dropped: they are shown as one paragraph with their
// Markdown markers as text, so the words stay readable and searchable.
function keepAsParagraph(state, startLine, endLine) {
  const text = state.getLines(startLine, endLine, state.blkIndent, false).trim();
  state.line = endLine;
  if (!text) return;
  state.push('paragraph_open', 'p', 1).map = [startLine, endLine];
  const inline = state.push('inline', '', 0);
  inline.content = text;
  inline.map = [startLine, endLine];
  inline.children = [];
  state.push('paragraph_close', 'p', -1);
}

function withInlineLimit(engine) {
  const parseInline = engine.inline.parse.bind(engine.inline);
  engine.inline.parse = (text, md, env, tokens) => {
    const blockLimit = md.options.maxNesting;
    md.options.maxNesting = INLINE_NESTING_LIMIT;
    try {
      parseInline(text, md, env, tokens);
    } finally {
      md.options.maxNesting = blockLimit;
    }
  };
}

function countQuoteDepth(engine) {
  wrapRule(engine.block.ruler, 'blockquote', (parseQuote) => (state, startLine, endLine, silent) => {
    if (silent) return parseQuote(state, startLine, endLine, silent);
    return whileCounted(state, QUOTE_DEPTH, () => parseQuote(state, startLine, endLine, silent));
  });
}

export function keepDeepNesting(engine) {
  withInlineLimit(engine);
  countQuoteDepth(engine);
  const tokenize = engine.block.tokenize.bind(engine.block);
  // Block rules call back into this for the content of every quote and list item.
  engine.block.tokenize = (state, startLine, endLine) => {
    if (state.level >= NESTING_LIMIT || (state[QUOTE_DEPTH] ?? 0) >= QUOTE_NESTING_LIMIT) keepAsParagraph(state, startLine, endLine);
    else tokenize(state, startLine, endLine);
  };
}
