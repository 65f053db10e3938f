// Bare addresses in text become links the way GitHub-flavoured Markdown links them: ones
// starting with "http://", "https://", "ftp://" or "www.", and e-mail addresses. The linker's
// own "//host" form is not among them, so "a //b.c comment" stays text.
import { addressTailMatcher } from './address-patterns.js';

// One matcher for each set of the linker's options (they are replaced whenever one changes).
const tails = new WeakMap();

function addressTail(self) {
  if (!tails.has(self.re.opts)) tails.set(self.re.opts, addressTailMatcher(self.re));
  return tails.get(self.re.opts);
}

// "scheme://" is followed by a host and an optional path (the linker's own rule, matched
// by a pattern the page can compile; its `urlAuth` option, a user name before the host, is
// never turned on here).
const afterScheme = {
  validate(text, pos, self) {
    if (!text.startsWith('//', pos)) return 0;
    const tail = addressTail(self)(text, pos + 2);
    return tail ? tail + 2 : 0;
  },
};

export function addWebAddressLinks(engine) {
  for (const scheme of ['http:', 'https:', 'ftp:']) engine.linkify.add(scheme, afterScheme);
  engine.linkify.add('//', null);
  engine.linkify.add('www.', {
    validate: (text, pos, self) => addressTail(self)(text, pos),
    normalize(match) {
      match.url = `http://${match.url}`;
    },
  });
}
