import { test } from 'node:test';
import assert from 'node:assert/strict';
import hljs from 'highlight.js';
import {
  GUESS_SAMPLE_LENGTH, QUICK_CODE_LENGTH, QUICK_GUESS_LENGTH, hasCodeToColour, highlightCodeText, isQuickToColour,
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

// Some grammars take seconds or minutes over some texts, and a guess runs them all: only
// short blocks are coloured on the page's own thread.
test('which blocks are quick to colour', async (t) => {
  const cases = [
    ['short, named', 'let a = 1;', 'js', true],
    ['at the length', 'x'.repeat(QUICK_CODE_LENGTH), 'rust', true],
    ['past the length', 'x'.repeat(QUICK_CODE_LENGTH + 1), 'rust', false],
    ['guessed, at its length', 'x'.repeat(QUICK_GUESS_LENGTH), '', true],
    ['guessed, past its length', 'x'.repeat(QUICK_GUESS_LENGTH + 1), '', false],
    ['a label the highlighter does not know: guessed', 'x'.repeat(QUICK_GUESS_LENGTH + 1), 'nosuchlanguage', false],
  ];
  for (const [name, code, language, quick] of cases) {
    await t.test(name, () => assert.equal(isQuickToColour(code, language), quick));
  }
  assert.equal(hasCodeToColour(' \n\t'), false);
  assert.equal(hasCodeToColour(' a'), true);
});
