// The name an export proposes is built from the document's name: one trailing ".md" goes
// (in any case), every other extension stays, so "notes.markdown" exports as
// "notes.markdown.pdf" rather than losing what told it apart.
export function exportBaseName(name) {
  return String(name).replace(/\.md$/i, '');
}
