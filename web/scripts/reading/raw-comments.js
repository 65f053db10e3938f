// Comments written as raw HTML between words are left out of the HTML the parser writes.
// The sanitiser removes every comment anyway, but one node at a time, and WebKit's cost for
// each removal grows with the run of text and comment nodes around it: a paragraph of
// thousands of comments took seconds to sanitise.
//
// Left out only where the page's HTML parser reads the written text as exactly one comment
// that ends where the parser's token ends, and where leaving it out changes nothing else:
// - not when it holds "--!>", which ends a comment early for the HTML parser (the rest
//   would be text) but not for the Markdown parser;
// - not in a document whose text names an element in which a comment is read as text
//   (textarea, style, …), or a table or one of its parts (a part sets up a table inside a
//   template): there a comment splits text the HTML parser would otherwise move out of the
//   table as one run. Such a document keeps its comments for the sanitiser, as before.
//   (Markdown's own tables hold comments only inside cells, where they are plain comments;
//   it is the name in raw HTML this guards against.)
const COMMENT = /^<!--(?:-?>|[\s\S]*-->)$/;
const ENDS_EARLY = '--!>';
const CONTEXTS = /<(?:textarea|title|style|script|xmp|iframe|noembed|noframes|noscript|plaintext|table|caption|colgroup|col|tbody|thead|tfoot|tr|td|th)(?=[\s/>]|$)/i;

function isPlainComment(html) {
  return COMMENT.test(html) && !html.includes(ENDS_EARLY);
}

// `env.keepRawComments` true keeps them all (the parse sets it for documents as above).
export function leaveOutRawComments(engine) {
  const rules = engine.renderer.rules;
  const writeRaw = rules.html_inline || ((tokens, idx) => tokens[idx].content);
  rules.html_inline = (tokens, idx, options, env, self) => {
    if (!env.keepRawComments && isPlainComment(tokens[idx].content)) return '';
    return writeRaw(tokens, idx, options, env, self);
  };
  engine.core.ruler.push('raw_comment_contexts', (state) => {
    if (CONTEXTS.test(state.src)) state.env.keepRawComments = true;
  });
}
