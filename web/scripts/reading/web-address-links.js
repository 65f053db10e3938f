// Bare addresses in text become links the way GitHub-flavoured Markdown links them: ones
// starting with "http://", "https://", "ftp://" or "www.", and e-mail addresses. The linker's
// own "//host" form is not among them, so "a //b.c comment" stays text.
const hostAndPath = new WeakMap();

// "www." is followed by a host and an optional path, matched at one position only.
function wwwTail(self) {
  if (!hostAndPath.has(self)) {
    hostAndPath.set(self, new RegExp(self.re.get_url_host_port().source + self.re.get_path().source, 'iy'));
  }
  return hostAndPath.get(self);
}

export function addWebAddressLinks(engine) {
  engine.linkify.add('//', null);
  engine.linkify.add('www.', {
    validate(text, pos, self) {
      const tail = wwwTail(self);
      tail.lastIndex = pos;
      const match = tail.exec(text);
      return match ? match[0].length : 0;
    },
    normalize(match) {
      match.url = `http://${match.url}`;
    },
  });
}
