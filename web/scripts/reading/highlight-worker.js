// Colours code blocks away from the page's thread, one message a block: the page keeps
// answering however long a block takes, and stops one that takes too long by ending this
// worker (off-thread-highlight.js).
import { highlightCodeText } from './code-highlight.js';

self.onmessage = ({ data: { code, language } }) => {
  self.postMessage({ html: highlightCodeText(code, language) });
};
