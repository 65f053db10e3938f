// Strikethrough as GitHub-flavoured Markdown has it: text between one or two tildes on each
// side, the same number on both, is struck out; runs of three or more tildes stay text.
// (The parser's own rule wants exactly two and splits longer runs.)
const TILDE = 0x7e;
// Delimiters pair only with the same marker, so one- and two-tilde runs get markers of their own.
const MARKER_FOR_LENGTH = { 1: 'strike-1', 2: 'strike-2' };

function tokenize(state, silent) {
  if (silent || state.src.charCodeAt(state.pos) !== TILDE) return false;
  const scanned = state.scanDelims(state.pos, true);
  const token = state.push('text', '', 0);
  token.content = '~'.repeat(scanned.length);
  const marker = MARKER_FOR_LENGTH[scanned.length];
  if (marker) {
    state.delimiters.push({
      marker, length: 0, token: state.tokens.length - 1, end: -1, open: scanned.can_open, close: scanned.can_close,
    });
  }
  state.pos += scanned.length;
  return true;
}

function turnIntoTag(token, nesting) {
  Object.assign(token, { type: nesting > 0 ? 's_open' : 's_close', tag: 'del', nesting, markup: token.content, content: '' });
}

function pairUp(state, delimiters) {
  for (const start of delimiters) {
    if (!Object.values(MARKER_FOR_LENGTH).includes(start.marker) || start.end === -1) continue;
    turnIntoTag(state.tokens[start.token], 1);
    turnIntoTag(state.tokens[delimiters[start.end].token], -1);
  }
}

function postProcess(state) {
  pairUp(state, state.delimiters);
  for (const meta of state.tokens_meta) {
    if (meta?.delimiters) pairUp(state, meta.delimiters);
  }
}

export function useTildeStrikethrough(engine) {
  engine.inline.ruler.at('strikethrough', tokenize);
  engine.inline.ruler2.at('strikethrough', postProcess);
}
