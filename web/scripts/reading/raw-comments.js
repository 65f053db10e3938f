// Comments written as raw HTML between words are left out of the HTML the parser writes,
// and so are processing instructions, declarations and CDATA sections, which the HTML
// parser reads as comments (a doctype there, it ignores). The sanitiser removes every
// comment anyway, but one node at a time, and WebKit's cost for each removal grows with the
// run of text and comment nodes around it: a paragraph of thousands took seconds.
//
// Left out only where the page's HTML parser reads the written text as exactly one comment
// that ends where the Markdown parser's token ends, and where leaving it out changes
// nothing else:
// - not a comment holding "--!>", nor another kind holding ">" before its end: the HTML
//   parser ends them there (the rest would be text), the Markdown parser does not;
// - not in a document whose text names an element in which a comment is read as text
//   (textarea, style, …), or a table or one of its parts (a part sets up a table inside a
//   template): there a comment splits text the HTML parser would otherwise move out of the
//   table as one run. Such a document keeps its comments for the sanitiser, as before.
//   (Markdown's own tables hold comments only inside cells, where they are plain comments;
//   it is the name in raw HTML this guards against.)
// - CDATA sections not in a document that names SVG or MathML, inside which they are text.
const COMMENT = /^<!--(?:-?>|[\s\S]*-->)$/;
const ENDS_EARLY = '--!>';
const INSTRUCTION_OR_DECLARATION = /^<(?:\?|![A-Za-z])[^>]*>$/;
const CDATA = /^<!\[CDATA\[[^>]*>$/;
const FOREIGN = /<(?:svg|math)(?=[\s/>]|$)/i;
const CONTEXTS = /<(?:textarea|title|style|script|xmp|iframe|noembed|noframes|noscript|plaintext|table|caption|colgroup|col|tbody|thead|tfoot|tr|td|th)(?=[\s/>]|$)/i;

function isCommentToLeaveOut(html, env) {
  if (env.keepRawComments) return false;
  return (COMMENT.test(html) && !html.includes(ENDS_EARLY)) || INSTRUCTION_OR_DECLARATION.test(html)
    || (!env.keepCdata && CDATA.test(html));
}

// `env.keepRawComments` true keeps them all, `env.keepCdata` the CDATA sections (the parse
// sets them for documents as above).
export function leaveOutRawComments(engine) {
  const rules = engine.renderer.rules;
  const writeRaw = rules.html_inline || ((tokens, idx) => tokens[idx].content);
  rules.html_inline = (tokens, idx, options, env, self) => {
    if (isCommentToLeaveOut(tokens[idx].content, env)) return '';
    return writeRaw(tokens, idx, options, env, self);
  };
  engine.core.ruler.push('raw_comment_contexts', (state) => {
    if (CONTEXTS.test(state.src)) state.env.keepRawComments = true;
    if (FOREIGN.test(state.src)) state.env.keepCdata = true;
  });
}
