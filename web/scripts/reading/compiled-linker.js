// The address linker runs on patterns WebKit compiles (see linker-patterns.js): a set for
// texts without surrogates, where a letter is one character class, and a set for the
// others. Each call picks the set for its text; both follow the linker's options.
import { LinkerPatterns, holdsSurrogate } from './linker-patterns.js';
import { wrapRule } from './parser-hooks.js';

const plainSources = new WeakMap();

// Whether the text of an inline parse holds no surrogate (asked once for each).
function plainSource(state) {
  if (!plainSources.has(state)) plainSources.set(state, !holdsSurrogate(state.src));
  return plainSources.get(state);
}

export function useCompiledPatterns(engine) {
  const { linkify } = engine;
  const forAnyText = new LinkerPatterns();
  const forPlainText = new LinkerPatterns({ plainText: true });
  const follow = () => {
    const options = { ...linkify.__opts__, schema_names: Object.keys(linkify.__schemas__) };
    forAnyText.set(options);
    forPlainText.set(options);
  };
  follow();
  linkify.re = forAnyText;
  for (const name of ['add', 'set', 'tlds']) {
    const change = linkify[name].bind(linkify);
    linkify[name] = (...args) => {
      change(...args);
      follow();
      return linkify;
    };
  }

  // The set chosen for the call under way: a call made inside it (the linker checks each
  // scheme it finds with its own `testSchemaAt`) reads a part of the same text. A scheme's
  // own check must not ask the linker about some other text. Between calls the linker
  // holds the set for any text.
  let chosen = null;
  const choosing = (read, plain) => (text, ...rest) => {
    if (chosen) return read(text, ...rest);
    chosen = plain(text) ? forPlainText : forAnyText;
    linkify.re = chosen;
    try {
      return read(text, ...rest);
    } finally {
      chosen = null;
      linkify.re = forAnyText;
    }
  };
  for (const name of ['test', 'testSchemaAt', 'match']) {
    linkify[name] = choosing(linkify[name].bind(linkify), (text) => !holdsSurrogate(text));
  }
  // At the start of a text the linker reads its scheme (with the character before it) and
  // then only what it hands the scheme's check: the next `maxLength` characters.
  const longestStart = () => 2 + Math.max(0, ...Object.keys(linkify.__schemas__).map((name) => name.length))
    + linkify.__opts__.maxLength;
  let plainParse = null;
  linkify.matchAtStart = choosing(linkify.matchAtStart.bind(linkify),
    (text) => plainParse ?? !holdsSurrogate(text.slice(0, longestStart())));
  // Inside a paragraph the linker is asked at each "://" about the rest of the paragraph:
  // whether any of it holds a surrogate is asked once.
  wrapRule(engine.inline.ruler, 'linkify', (findAddress) => (state, silent) => {
    plainParse = plainSource(state);
    try {
      return findAddress(state, silent);
    } finally {
      plainParse = null;
    }
  });
}
