// Bare addresses are found by the address linker's patterns, which WebKit's regular
// expressions run slowly over very long words: 150 KB of "http://a.b/(" without a space
// took seconds in the page. An address never holds white space, and none of any use is
// longer than this; longer words are hidden from the linker (blanked to the same length,
// so the positions it reports stay right) and stay plain text.
import { wrapRule } from './parser-hooks.js';
export const LONGEST_ADDRESS = 2048;

function isSpace(code) {
  return code === 0x20 || (code >= 0x09 && code <= 0x0d) || code === 0xa0 || code === 0x3000
    || code === 0x1680 || (code >= 0x2000 && code <= 0x200a) || code === 0x2028 || code === 0x2029
    || code === 0x202f || code === 0x205f || code === 0xfeff;
}

// The text with every word longer than LONGEST_ADDRESS replaced by spaces; the same text
// when there is none. One pass.
export function withoutLongWords(text) {
  let result = null;
  let start = 0;
  let kept = 0;
  for (let i = 0; i <= text.length; i += 1) {
    if (i < text.length && !isSpace(text.charCodeAt(i))) continue;
    if (i - start > LONGEST_ADDRESS) {
      result = (result ?? '') + text.slice(kept, start) + ' '.repeat(i - start);
      kept = i;
    }
    start = i + 1;
  }
  return result === null ? text : result + text.slice(kept);
}

const wordAt = new WeakMap();

// Whether the inline text at `pos` lies in a word longer than LONGEST_ADDRESS. The word last
// looked at is remembered, long or not: a word is asked about at each of its ":", and words
// just short of the limit holding thousands of them were read whole at each one (150 KB
// took a second and a half).
function inLongWord(state) {
  const { src, pos } = state;
  const known = wordAt.get(state);
  if (known && pos >= known.start && pos < known.end) return known.long;
  let start = pos;
  while (start > 0 && pos - start <= LONGEST_ADDRESS && !isSpace(src.charCodeAt(start - 1))) start -= 1;
  let end = pos;
  while (end < src.length && end - start <= LONGEST_ADDRESS && !isSpace(src.charCodeAt(end))) end += 1;
  if (end - start <= LONGEST_ADDRESS) {
    // Neither read reached the limit: both ends are the word's own.
    wordAt.set(state, { start, end, long: false });
    return false;
  }
  if (pos - start > LONGEST_ADDRESS) {
    // Not known where it starts: remember only from here on.
    start = pos;
  }
  while (end < src.length && !isSpace(src.charCodeAt(end))) end += 1;
  wordAt.set(state, { start, end, long: true });
  return true;
}

// What any address the linker can find must contain: the name of one of its schemes (all
// but "www." end in ":"), or an "@" when it links e-mail addresses. The linker's own scheme
// search tries large Unicode classes at every character, which WebKit runs slowly: it took
// a tenth of a 1 MB document's parse in the page, though few texts hold an address. Answers
// null when the linker also finds addresses without a scheme (then anything may hold one).
export function addressClue(linkify) {
  const options = linkify.__opts__ || {};
  if (options.fuzzyLink || options.fuzzyIP) return null;
  const clues = new Set(options.fuzzyEmail ? ['@'] : []);
  for (const name of Object.keys(linkify.__schemas__ || {})) {
    clues.add(name.endsWith(':') ? ':' : name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'));
  }
  return new RegExp([...clues].join('|'), 'i');
}

export function boundLinkDetection(engine) {
  const { linkify } = engine;
  const test = linkify.test.bind(linkify);
  const match = linkify.match.bind(linkify);
  // The clue is made again whenever the linker's schemes or options change.
  let clue = addressClue(linkify);
  for (const name of ['add', 'set']) {
    const change = linkify[name].bind(linkify);
    linkify[name] = (...args) => {
      const result = change(...args);
      clue = addressClue(linkify);
      return result;
    };
  }
  const mayHoldAddress = (text) => clue === null || clue.test(text);
  linkify.test = (text) => mayHoldAddress(text) && test(withoutLongWords(text));
  linkify.match = (text) => match(withoutLongWords(text));
  // Inside a paragraph, an address is also looked for at every "://".
  wrapRule(engine.inline.ruler, 'linkify', (findAddress) => (state, silent) => {
    if (state.src.charCodeAt(state.pos) !== 0x3a || inLongWord(state)) return false;
    return findAddress(state, silent);
  });
}
