// Formulas are cut out of the raw text before Markdown parsing, so the parser never
// mangles TeX (underscores, asterisks, backslashes). Display math goes first so that
// "$$" pairs are never read as two inline delimiters.

const DISPLAY_MATH = /\$\$([\s\S]*?)\$\$/g;
const INLINE_MATH = /(?<!\$)\$(?!\$)((?:[^$\\]|\\.)+?)\$(?!\$)/g;

export function placeholderFor(n) {
  return `%%M${n}%%`;
}

export function extractMath(text) {
  const m = [];
  const take = (display) => (_match, source) => {
    const k = placeholderFor(m.length);
    m.push({ k, c: source.trim(), d: display ? 1 : 0 });
    return k;
  };
  const md = String(text).replace(DISPLAY_MATH, take(true)).replace(INLINE_MATH, take(false));
  return { md, m };
}
