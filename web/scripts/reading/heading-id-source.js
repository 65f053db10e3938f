// Heading ids have always been computed from the heading's inline HTML as it used to be
// written: "'" as "&#39;", a lone "&" as "&amp;", entities left as typed ("&copy;" gives
// "copy"). Rebuilding exactly that text from the inline tokens keeps every id, and so every
// saved outline position and in-page link, the same. Tags are left out: the id drops them.
const ENTITY_OR_SPECIAL = /[<>"']|&(?!(#\d{1,7}|#[Xx][a-fA-F0-9]{1,6}|\w+);)/g;
const SPECIAL = /[&<>"']/g;
const REPLACEMENTS = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

// Text as typed: entities the writer typed stay entities.
function escapeKeepingEntities(text) {
  return text.replace(ENTITY_OR_SPECIAL, (ch) => REPLACEMENTS[ch]);
}

function escapeAll(text) {
  return text.replace(SPECIAL, (ch) => REPLACEMENTS[ch]);
}

function tokenSource(token) {
  switch (token.type) {
    case 'text': return escapeKeepingEntities(token.content);
    // A typed entity keeps its spelling; a backslash escape counts as the character.
    case 'text_special': return token.info === 'entity' ? token.markup : escapeAll(token.content);
    case 'code_inline': return escapeAll(token.content);
    case 'html_inline': return token.content;
    case 'softbreak': return '\n';
    default: return '';
  }
}

// Takes the heading's inline tokens before adjacent text tokens are joined, while typed
// entities can still be told apart from the characters they stand for.
export function headingIdSource(inlineTokens) {
  return (inlineTokens || []).map(tokenSource).join('');
}
