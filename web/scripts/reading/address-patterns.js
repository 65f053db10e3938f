// The path of a bare address, matched in a form WebKit can compile. The address linker's
// own pattern for it repeats groups by count ("{1,10000}", "{0,1000}", "{1,100}"); WebKit's
// compiler gives up on a pattern holding such a group, and the page then matches it in the
// engine's interpreter: 0.1-0.4 ms an address and 5 µs a character of a long path, seconds
// for a page of addresses.
// Here the path is matched on its own, after the host (the path is optional and last, so
// the host's match never depends on it). Its steps other than bracket pairs are one pattern
// whose groups repeat only with "*" (a repeated group that stands for one character is a
// character class, which may keep its count). Bracket pairs, nested up to four deep, are
// read by a scan: where a step may start with a bracket, only a pair can (the other steps
// stop at punctuation), and a pair's end is fixed by its brackets, so the scan finds what
// the pattern would without the engine trying nested groups in its interpreter. A path
// longer than the linker allows, or one that may hold a pair longer than it allows, is
// matched again by the linker's own pattern.
// The answer is the linker's own for every text (tests/web/address-patterns.test.js
// compares the two). It builds on the linker's compiled letters and stops (linker-patterns.js).
import { LinkerPatterns, classBody } from './linker-patterns.js';

const LINE_ENDS = '\\n\\r\\u2028\\u2029';
const LONGEST_PAIR = 1000;
const DEEPEST_PAIR = 4;
const PAIRS = [['[', ']'], ['(', ')'], ['{', '}']];

class CompiledPatterns extends LinkerPatterns {
  // One character that is not white space, a control or one of `chars`.
  anyBut(chars) {
    const escaped = this.escapeRE(chars);
    const z = classBody(this.src_Z);
    const cc = classBody(this.src_Cc);
    if (z === null || cc === null) return `(?:(?!${this.src_ZCc}|[${escaped}]).)`;
    return `[^${z}${cc}${escaped}${LINE_ENDS}]`;
  }

  // The path's steps other than bracket pairs, repeated, without the linker's lone "/".
  get_steps_between_pairs() {
    if (this.cache.src_steps_between_pairs) return this.cache.src_steps_between_pairs;
    const end = this.src_ZCc;
    const dash = this.opts['---'] ? '\\-(?!--(?:[^-]|$))(?:-{0,19})|' : '\\-{1,20}|';
    const step = `\\"${this.anyBut('"')}{1,100}\\"|\\'${this.anyBut("'")}{1,100}\\'`
      + `|\\'(?=${this.get_pseudo_letter().source}|[-])|\\.{2,20}[:]?[a-zA-Z0-9%/&]|\\.(?!${end}|[.]|$)|${dash}`
      + `,(?!${end}|$)|;(?!${end}|$)|\\!{1,20}(?!${end}|[!]|$)|\\?(?!${end}|[?]|$)|${this.get_path_extra().source}`
      + `[\\\\/:%@#&=_~*]|(?!${this.get_path_terminator().source}).`;
    this.cache.src_steps_between_pairs = new RegExp(`(?:${step})*`);
    return this.cache.src_steps_between_pairs;
  }
}

// A reader of the bracket pairs a path may hold: answers the length of the pair that starts
// at `pos`, or 0. A pair holds no white space or controls, and other pairs of its own kind
// up to four deep; one at the fourth level holds at most LONGEST_PAIR characters. (Brackets
// of the other kinds are characters like any other inside it.) The linker also allows at
// most LONGEST_PAIR items in a pair at the outer levels; that is left to holdsLongPair.
function pairReader(patterns) {
  const readers = new Map(PAIRS.map(([open, close]) => [open, {
    close,
    inside: new RegExp(`${patterns.anyBut(open + close)}*`, 'iy'),
  }]));
  return (text, pos) => {
    const reader = readers.get(text[pos]);
    if (!reader) return 0;
    const { close, inside } = reader;
    const open = text[pos];
    let depth = 0;
    let at = pos;
    for (;;) {
      if (text[at] === open) {
        depth += 1;
        if (depth > DEEPEST_PAIR) return 0;
      } else if (text[at] === close) {
        depth -= 1;
        if (depth === 0) return at + 1 - pos;
      } else {
        return 0;  // white space, a control or the end of the text
      }
      inside.lastIndex = at + 1;
      const run = inside.exec(text)[0].length;
      if (depth === DEEPEST_PAIR && run > LONGEST_PAIR) return 0;
      at += 1 + run;
    }
  };
}

// Whether a pair of brackets in `path` may hold more than the linker allows between them:
// whether a bracket is closed more than LONGEST_PAIR characters after the one it pairs
// with. That is more often than the linker's count of items is passed (and brackets inside
// quotes count too); the linker's own pattern then answers, rightly, only more slowly.
function holdsLongPair(path) {
  if (path.length <= LONGEST_PAIR + 2) return false;
  return PAIRS.some(([open, close]) => {
    const opened = [];
    for (let i = 0; i < path.length; i += 1) {
      if (path[i] === open) opened.push(i);
      else if (path[i] === close && opened.length && i - opened.pop() - 1 > LONGEST_PAIR) return true;
    }
    return false;
  });
}

// A matcher of the host, port and path of an address that starts at `pos` (what follows
// "//" or "www."), answering its length or 0: the same answer as the linker's own pattern
// `re.get_url_host_port() + re.get_path()`, with the options `re` was built with.
export function addressTailMatcher(re) {
  const host = new RegExp(re.get_url_host_port().source, 'iy');
  const patterns = new CompiledPatterns({ plainText: re.plainText === true }).set(re.opts);
  const between = new RegExp(patterns.get_steps_between_pairs().source, 'iy');
  const pairLength = pairReader(patterns);
  let exactPath = null;
  // The steps after the path's first character: runs of other steps, each run ended by a
  // bracket pair or by the path's end.
  const stepsEnd = (text, pos) => {
    let at = pos;
    for (;;) {
      between.lastIndex = at;
      at += between.exec(text)[0].length;
      const pair = pairLength(text, at);
      if (pair === 0) return at;
      at += pair;
    }
  };
  const pathLength = (text, pos) => {
    if (!'/?#'.includes(text[pos] || 'x')) return 0;
    const steps = text.slice(pos, stepsEnd(text, pos + 1));
    if (steps.length - 1 > re.opts.maxLength || holdsLongPair(steps)) {
      exactPath ??= new RegExp(re.get_path().source, 'iy');
      exactPath.lastIndex = pos;
      return exactPath.exec(text)[0].length;
    }
    // The linker's path needs a step after its first "/", "?" or "#", else takes a lone "/".
    return steps.length > 1 || steps === '/' ? steps.length : 0;
  };
  return (text, pos) => {
    host.lastIndex = pos;
    const found = host.exec(text);
    if (!found) return 0;
    const end = pos + found[0].length;
    return end - pos + pathLength(text, end);
  };
}
