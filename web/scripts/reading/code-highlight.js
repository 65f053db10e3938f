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

// Some of the highlighter's grammars take time growing with the square or the cube of the
// text: in the page's engine 1,000 characters of Rust raw-string openers took 0.17 s to
// colour and 19,000 took 51 s, a one-line Markdown block of 40 KB 50 s. The reading area
// therefore writes every block plain and colours it afterwards, mostly in a worker that can
// be given up on (off-thread-highlight.js). Only short blocks are coloured on the page's own
// thread, before the first frame, so that code on screen shows in colour at once: at these
// lengths the slowest grammar found takes half a second, and the slowest guess 0.1 s.
export const QUICK_CODE_LENGTH = 2000;
export const QUICK_GUESS_LENGTH = 500;

// Blank code has nothing to colour, now or later.
export function hasCodeToColour(code) {
  return code.trim() !== '';
}

export function isQuickToColour(code, language) {
  return code.length <= (needsLanguageGuess(language) ? QUICK_GUESS_LENGTH : QUICK_CODE_LENGTH);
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
