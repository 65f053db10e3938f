// The address linker's patterns, written so that WebKit compiles them. WebKit's page runs
// a regular expression in its interpreter when the expression repeats a group a least
// number of times ("{1,4}", "+", "{6}"), and mostly there still when a repeated group holds
// a choice of ways to read one character, as the linker's "letter" does (the compiled code
// keeps a record of each pass through such a group, and soon runs out of room for them).
// The page spent 20-30 µs on each e-mail address and each host: a second for a page of
// addresses.
// Every pattern here reads the same texts the same way as the linker's own:
// - a group repeated at least n times is written n times, then repeated from zero;
// - a letter outside the surrogates is one character class (the linker's letter is such
//   a character, not white space, punctuation, a control or "<", ">", "｜"; or one of its
//   three ways to read surrogates, which it takes as they come);
// - white space, punctuation and controls are one class, and punctuation's surrogate
//   pairs are looked at only where a pair starts;
// - with `plainText`, for texts that hold no surrogate at all, a letter is just that class,
//   and "a letter or a dash" one class too. (For other texts a run of letters and dashes is
//   still a repeated choice, matched mostly in the interpreter: correct, only slower.)
// tests/web/linker-patterns.test.js compares them with the linker's own.
import { REBuilder } from 'linkify-it';

// The linker's "any character": a character outside the surrogates, a pair, a lone high
// surrogate, a lone low one (which may also be read together with the character before it).
const ANY = '[\\0-\\uD7FF\\uE000-\\uFFFF]|[\\uD800-\\uDBFF][\\uDC00-\\uDFFF]|[\\uD800-\\uDBFF](?![\\uDC00-\\uDFFF])|(?:[^\\uD800-\\uDBFF]|^)[\\uDC00-\\uDFFF]';
const SURROGATE = /[\uD800-\uDFFF]/;
// `count` code units from `from` on, as a string.
const codeUnits = (from, count) => String.fromCharCode(...Array.from({ length: count }, (_, k) => from + k));
const SURROGATES = codeUnits(0xD800, 0x800);

// Whether a text holds a surrogate, whole or lone.
export function holdsSurrogate(text) {
  return SURROGATE.test(text);
}

// The inside of a pattern that is one character class (not a negated one), or null.
export function classBody(source) {
  const match = /^\[(?!\^)((?:[^\]\\]|\\.)*)\]$/.exec(source);
  return match ? match[1] : null;
}

const QUANTIFIER = /(?:[*?]|\+|\{(\d+)(?:(,)(\d*))?\})(\??)/y;

// `source` with each non-capturing group that is repeated at least n > 0 times written out
// n times and then repeated from zero: "(?:a){2,5}" becomes "(?:a)(?:a)(?:a){0,3}". The two
// read the same texts in the same order. Groups holding a capture are left as they are.
export function withoutLeastCounts(source) {
  let i = 0;
  // Reads up to the ")" closing the current group (or the end); answers the rewritten text
  // and whether it holds a capture.
  const sequence = () => {
    let out = '';
    let captures = false;
    while (i < source.length && source[i] !== ')') {
      let atom;
      let group = false;
      const c = source[i];
      if (c === '\\') {
        atom = source.slice(i, i + 2);
        i += 2;
      } else if (c === '[') {
        const start = i;
        for (i += 1; i < source.length && source[i] !== ']'; i += 1) if (source[i] === '\\') i += 1;
        i += 1;
        atom = source.slice(start, i);
      } else if (c === '(') {
        const head = /^\(\?(?:[:=!]|<[=!])/.exec(source.slice(i, i + 4))?.[0] ?? '(';
        i += head.length;
        const inner = sequence();
        i += 1;
        captures ||= inner.captures || head === '(';
        group = head === '(?:' && !inner.captures;
        atom = `${head}${inner.out})`;
      } else {
        atom = c;
        i += 1;
      }
      QUANTIFIER.lastIndex = i;
      const quantifier = QUANTIFIER.exec(source);
      if (!quantifier) {
        out += atom;
        continue;
      }
      i = QUANTIFIER.lastIndex;
      const [written, least, comma, most, lazy] = quantifier;
      const min = written[0] === '+' ? 1 : Number(least ?? 0);
      if (!group || min === 0) {
        out += atom + written;
        continue;
      }
      const max = written[0] === '+' || (comma && most === '') ? Infinity : Number(comma ? most : least);
      let rest = '';
      if (max === Infinity) rest = `${atom}*${lazy}`;
      else if (max > min) rest = `${atom}{0,${max - min}}${lazy}`;
      out += atom.repeat(min) + rest;
    }
    return { out, captures };
  };
  let out = '';
  for (;;) {
    out += sequence().out;
    if (i >= source.length) return out;
    // An unbalanced ")" is the engine's to reject: keep it.
    out += source[i];
    i += 1;
  }
}

// A pattern's top-level alternatives.
function alternatives(source) {
  const found = [];
  let depth = 0;
  let inClass = false;
  let start = 0;
  for (let i = 0; i < source.length; i += 1) {
    const c = source[i];
    if (c === '\\') i += 1;
    else if (inClass) inClass = c !== ']';
    else if (c === '[') inClass = true;
    else if (c === '(') depth += 1;
    else if (c === ')') depth -= 1;
    else if (c === '|' && depth === 0) {
      found.push(source.slice(start, i));
      start = i + 1;
    }
  }
  found.push(source.slice(start));
  return found;
}

const HIGH_SURROGATE_FIRST = /^\\uD[89AB][0-9A-F]{2}(?:\\uD[C-F][0-9A-F]{2}|\[(?:[^\]\\]|\\.)*\])$/i;
const hex = (code) => `\\u${code.toString(16).toUpperCase().padStart(4, '0')}`;

let allCodeUnits = null;

// The inside of a class of the code units the class `body` holds, less those in `less`.
function classWithout(body, less) {
  allCodeUnits ??= Array.from({ length: 16 }, (_, i) => codeUnits(i * 0x1000, 0x1000)).join('');
  const held = allCodeUnits.replace(new RegExp(`[^${body}]`, 'g'), '').split('')
    .filter((unit) => !less.includes(unit)).map((unit) => unit.charCodeAt(0));
  let out = '';
  for (let k = 0; k < held.length; k += 1) {
    const first = held[k];
    while (k + 1 < held.length && held[k + 1] === held[k] + 1) k += 1;
    out += held[k] === first ? hex(first) : `${hex(first)}-${hex(held[k])}`;
  }
  return out;
}

// Punctuation as a class of characters outside the surrogates and a list of pairs that
// start with a high surrogate; null if the pattern is not of that shape.
function splitPunctuation(source) {
  const [first, ...pairs] = alternatives(source);
  const single = classBody(first);
  if (single === null || !pairs.every((pair) => HIGH_SURROGATE_FIRST.test(pair))) return null;
  return { single, pairs };
}

export class LinkerPatterns extends REBuilder {
  // `plainText`: the patterns are only ever used on texts that hold no surrogate.
  constructor({ plainText = false } = {}) {
    super();
    this.plainText = plainText;
    this.stops = null;
    const punctuation = splitPunctuation(this.src_P);
    const classes = [this.src_Z, this.src_Cc].map(classBody);
    const stops = punctuation && !classes.includes(null) ? classes.join('') + punctuation.single : null;
    // The rewriting needs uc.micro's classes as they are today; other ones are kept as given.
    if (ANY !== this.src_Any || stops === null || new RegExp(`[${stops}]`).test(SURROGATES)) return;
    this.stops = stops;
    // At most one of these can match at any place, so their order does not matter.
    this.src_ZPCc = `[${stops}]|(?=[\\uD800-\\uDBFF])(?:${punctuation.pairs.join('|')})`;
  }

  // What ends a letter, for letters outside the surrogates, or null.
  letterStops() {
    const separators = classBody(this.get_text_separators().source);
    return this.stops && separators !== null ? separators + this.stops : null;
  }

  get_pseudo_letter() {
    const stops = this.letterStops();
    if (stops === null) return super.get_pseudo_letter();
    if (this.plainText) return new RegExp(`[^${stops}\\uD800-\\uDFFF]`);
    return new RegExp(`(?:[^${stops}\\uD800-\\uDFFF]|${ANY.slice(ANY.indexOf('|') + 1)})`);
  }

  get_domain() {
    const domain = super.get_domain();
    const stops = this.letterStops();
    if (!this.plainText || stops === null) return domain;
    const letterOrDash = `(?:-|${this.get_pseudo_letter().source})`;
    const oneClass = `[^${classWithout(`${stops}\\uD800-\\uDFFF`, '-')}]`;
    return new RegExp(domain.source.split(letterOrDash).join(oneClass), domain.flags);
  }
}

// Every pattern, the linker's and ours, goes through the rewriting once.
for (const name of Object.getOwnPropertyNames(REBuilder.prototype)) {
  if (!name.startsWith('get_')) continue;
  const build = Object.hasOwn(LinkerPatterns.prototype, name) ? LinkerPatterns.prototype[name] : REBuilder.prototype[name];
  LinkerPatterns.prototype[name] = function compiled() {
    const key = `compiled_${name}`;
    if (!this.cache[key]) {
      const pattern = build.call(this);
      this.cache[key] = new RegExp(withoutLeastCounts(pattern.source), pattern.flags);
    }
    return this.cache[key];
  };
}
