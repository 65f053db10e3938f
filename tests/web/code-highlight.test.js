import { test } from 'node:test';
import assert from 'node:assert/strict';
import hljs from 'highlight.js';
import {
  GUESS_SAMPLE_LENGTH, LARGE_CODE_LENGTH, LONG_LINE_LENGTH, highlightCodeText, isHighlightedLater,
} from '../../web/scripts/reading/code-highlight.js';

const PYTHON = 'import os\n\nclass Basket:\n    def __init__(self, items):\n        self.items = list(items)\n\n'
  + '    def total(self):\n        return sum(x * 2 for x in self.items if x is not None)\n\n';
const python = (length) => PYTHON.repeat(Math.ceil(length / PYTHON.length)).slice(0, length);

// Records how much text each language guess reads.
function watchGuesses(t) {
  const lengths = [];
  const guess = hljs.highlightAuto;
  hljs.highlightAuto = (text, ...rest) => {
    lengths.push(text.length);
    return guess.call(hljs, text, ...rest);
  };
  t.after(() => { hljs.highlightAuto = guess; });
  return lengths;
}

test('a block up to the sample length is guessed from all of its text', (t) => {
  const code = python(GUESS_SAMPLE_LENGTH);
  const expected = hljs.highlightAuto(code).value;
  const guesses = watchGuesses(t);
  assert.equal(highlightCodeText(code, ''), expected);
  assert.deepEqual(guesses, [GUESS_SAMPLE_LENGTH]);
});

// A pasted log of 180 KB held the page for 25 s while every grammar read all of it. (Read
// whole, this block's guess would be XQuery.)
test('a longer block is guessed from its beginning and coloured whole in that language', (t) => {
  const code = `${python(GUESS_SAMPLE_LENGTH)}${'<html><body><p class="tail">tail</p></body></html>\n'.repeat(2000)}`;
  const guesses = watchGuesses(t);
  const html = highlightCodeText(code, '');
  assert.deepEqual(guesses, [GUESS_SAMPLE_LENGTH]);
  assert.equal(html, hljs.highlight(code, { language: 'python', ignoreIllegals: true }).value);
});

test('a labelled block is never guessed, however long', (t) => {
  const guesses = watchGuesses(t);
  const code = python(3 * GUESS_SAMPLE_LENGTH);
  assert.equal(highlightCodeText(code, 'python'), hljs.highlight(code, { language: 'python', ignoreIllegals: true }).value);
  assert.deepEqual(guesses, []);
});

// Some grammars take time growing with the cube of a line's length, so a labelled block with
// a long line is coloured after the document shows, like a long block.
test('which labelled blocks are coloured later', async (t) => {
  const line = (length) => 'x'.repeat(length);
  const cases = [
    ['short lines', `${line(80)}\n`.repeat(10), false],
    ['a line at the limit', `a\n${line(LONG_LINE_LENGTH)}\nb`, false],
    ['a line past the limit', `a\n${line(LONG_LINE_LENGTH + 1)}\nb`, true],
    ['the last line past the limit', `a\n${line(LONG_LINE_LENGTH + 1)}`, true],
    ['lines at the limit, just short of the length', `${line(LONG_LINE_LENGTH)}\n`.repeat(19).padEnd(LARGE_CODE_LENGTH - 1, 'x'), false],
    ['blank, however long its line', ' '.repeat(LONG_LINE_LENGTH + 1), false],
  ];
  for (const [name, code, later] of cases) {
    await t.test(name, () => assert.equal(isHighlightedLater(code, 'js'), later));
  }
});
