// How a code block's text is coloured: by its label when the highlighter knows the language,
// by a guess otherwise. The renderer and the reading area's later colouring share it, so a
// block coloured afterwards ends exactly as if it had been coloured while rendering.
import hljs from 'highlight.js';
import { escapeHtml } from '../shell/helpers.js';

// The renderer labels a block with its whole info string; one the highlighter does not
// know by name is guessed like an unlabelled one.
export function needsLanguageGuess(language) {
  return !language || !hljs.getLanguage(language);
}

// Colouring runs at roughly 0.2-1 MB a second in the page: a block this long costs a frame
// or more, so the reading area shows it plain first and colours it afterwards, like a
// block whose language is guessed.
export const LARGE_CODE_LENGTH = 20000;

// Some of the highlighter's grammars take time growing with the cube of a line's length:
// a one-line block of 40 KB took 50 s to colour as Markdown, the same text in lines of
// 1,000 characters 0.06 s. A block with a longer line is coloured afterwards too.
export const LONG_LINE_LENGTH = 1000;

function hasLongLine(code) {
  for (let start = 0; start < code.length;) {
    const end = code.indexOf('\n', start);
    const lineEnd = end === -1 ? code.length : end;
    if (lineEnd - start > LONG_LINE_LENGTH) return true;
    start = lineEnd + 1;
  }
  return false;
}

// Too long, or with too long a line, to colour while the page waits for it.
export function isSlowToColour(code) {
  return code.length >= LARGE_CODE_LENGTH || hasLongLine(code);
}

// Blank code has nothing to colour, now or later.
export function isHighlightedLater(code, language) {
  return code.trim() !== '' && (needsLanguageGuess(language) || isSlowToColour(code));
}

// Guessing runs the text through every grammar the highlighter knows, about 0.15 s per
// thousand characters in the page: a pasted log of 180 KB held the page for 25 s. A longer
// block's language is therefore guessed from its beginning, and the whole block coloured
// in that language.
export const GUESS_SAMPLE_LENGTH = 5000;

function guessAndHighlight(code) {
  if (code.length <= GUESS_SAMPLE_LENGTH) return hljs.highlightAuto(code).value;
  const { language } = hljs.highlightAuto(code.slice(0, GUESS_SAMPLE_LENGTH));
  return language ? hljs.highlight(code, { language, ignoreIllegals: true }).value : escapeHtml(code);
}

export function highlightCodeText(code, language) {
  // Blank code has nothing to colour; guessing its language would only cost time.
  if (code.trim() === '') return escapeHtml(code);
  try {
    if (!needsLanguageGuess(language)) {
      return hljs.highlight(code, { language, ignoreIllegals: true }).value;
    }
    return guessAndHighlight(code);
  } catch {
    return escapeHtml(code);
  }
}
