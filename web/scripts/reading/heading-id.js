// Heading ids come from the heading's inline HTML as heading-id-source.js writes it.
// Entities in it ("&amp;", "&#39;") count as text, and ids are deliberately not made unique:
// the outline looks headings up by these exact values.
export function headingId(inlineHtml) {
  return inlineHtml
    .replace(/<[^>]*>/g, '')
    .trim()
    .toLowerCase()
    .replace(/[^\w\u4e00-\u9fff]+/g, '-')
    .replace(/^-+|-+$/g, '');
}
