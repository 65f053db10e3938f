// The path of a bare address, matched in a form WebKit can compile. The address linker's
// own pattern for it repeats groups by count ("{1,10000}", "{0,1000}", "{1,100}"); WebKit's
// compiler gives up on a pattern holding such a group, and the page then matches it in the
// engine's interpreter: 0.1-0.4 ms an address and 5 µs a character of a long path, seconds
// for a page of addresses.
// Here the path is matched on its own, after the host (the path is optional and last, so
// the host's match never depends on it), by a pattern whose groups repeat only with "*": a
// repeated group that stands for one character is a character class, which may keep its
// count; the bracket pairs' counts are left open, and a path with a pair longer than the
// linker allows is matched again by the linker's own pattern. The answer is the linker's own
// for every text (tests/web/address-patterns.test.js compares the two). It builds on the
// linker's compiled letters and stops (linker-patterns.js).
import { LinkerPatterns, classBody } from './linker-patterns.js';

const LINE_ENDS = '\\n\\r\\u2028\\u2029';
const LONGEST_PAIR = 1000;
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

  nestedPairRE(open, close, depth = 4) {
    const openRE = this.escapeRE(open);
    const closeRE = this.escapeRE(close);
    const atom = this.anyBut(open + close);
    let pair = `${openRE}${atom}{0,${LONGEST_PAIR}}${closeRE}`;
    for (let level = 2; level <= depth; level += 1) pair = `${openRE}(?:${atom}|${pair})*${closeRE}`;
    // A pair holds neither white space nor controls: one with no closing bracket before the
    // next of those is given up at once, not tried level by level (a character class is
    // read fast; the nested groups are not, and an address can hold many open brackets).
    return `(?=${openRE}${this.anyBut('')}*${closeRE})${pair}`;
  }

  // The path's first character and its steps, without the linker's lone "/".
  get_path() {
    if (this.cache.src_path) return this.cache.src_path;
    const end = this.src_ZCc;
    const dash = this.opts['---'] ? '\\-(?!--(?:[^-]|$))(?:-{0,19})|' : '\\-{1,20}|';
    const step = PAIRS.map(([open, close]) => this.nestedPairRE(open, close)).join('|')
      + `|\\"${this.anyBut('"')}{1,100}\\"|\\'${this.anyBut("'")}{1,100}\\'`
      + `|\\'(?=${this.get_pseudo_letter().source}|[-])|\\.{2,20}[:]?[a-zA-Z0-9%/&]|\\.(?!${end}|[.]|$)|${dash}`
      + `,(?!${end}|$)|;(?!${end}|$)|\\!{1,20}(?!${end}|[!]|$)|\\?(?!${end}|[?]|$)|${this.get_path_extra().source}`
      + `[\\\\/:%@#&=_~*]|(?!${this.get_path_terminator().source}).`;
    this.cache.src_path = new RegExp(`[/?#](?:${step})*`);
    return this.cache.src_path;
  }
}

// Whether a pair of brackets in `path` holds more than the linker allows between them.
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
  const path = new RegExp(new CompiledPatterns({ plainText: re.plainText === true }).set(re.opts).get_path().source, 'iy');
  let exactPath = null;
  const pathLength = (text, pos) => {
    path.lastIndex = pos;
    const found = path.exec(text);
    if (!found) return 0;
    const [steps] = found;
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
