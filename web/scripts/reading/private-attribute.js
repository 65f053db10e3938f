// Attribute names no document can know: a number drawn once per page follows the prefix.
// The page marks its own elements with them (tokens held out of sanitising, formulas
// waiting to be typeset), and a document's HTML, which may carry any class or data
// attribute, cannot pass for one.
export function privateAttribute(prefix) {
  const drawn = Array.from(globalThis.crypto.getRandomValues(new Uint32Array(2)), (n) => n.toString(36)).join('');
  return `${prefix}${drawn}`;
}
