// Math extraction on 5 MB texts: an ordinary document, and shapes that would make a
// careless scanner read the rest of the text again at every position (runs of backticks,
// escaped dollars, deep nesting, blank lines inside deep lists). Every figure should stay
// in the same range as the ordinary document's. Prints figures; asserts nothing.
//   node bench/extract-math.bench.mjs
import { performance } from 'node:perf_hooks';
import { extractMath } from '../web/scripts/reading/extract-math.js';

const SIZE = 5_000_000;
const upTo = (unit) => unit.repeat(Math.ceil(SIZE / unit.length));

const ORDINARY = [
  '## Section', '', 'Text with $x^2$, `code $a` and $$\\int f$$ inline.', '',
  '```sh', 'echo $HOME $PATH', '```', '', '- item $y$', '', '    continued $z$', '',
  'Run:', '', '    $ make $TARGET', '', '> quoted $w$', '',
].join('\n');

const texts = [
  ['ordinary document', upTo(`${ORDINARY}\n`)],
  ['one run of 50,000 backticks', `a ${'`'.repeat(50_000)}${upTo('word $x ')}`],
  ['backtick runs of 1-300', Array.from({ length: 20_000 }, (_, i) => `${'`'.repeat((i % 300) + 1)} $a$ `).join('')],
  ['"\\$" x 2.5 million', `$${upTo('\\$')}`],
  ['"$" x 5 million', upTo('$')],
  ['"- " nesting on one line', `${upTo('- ')}$x$`],
  ['deep list, then blank lines', `${'- '.repeat(100_000)}$x$\n${'\n'.repeat(SIZE / 2)}$y$`],
  ['an unclosed fence', `~~~\n${upTo('$a$ `b` $$c$$\n')}`],
];

for (const [name, text] of texts) {
  extractMath(text);
  const start = performance.now();
  const { m } = extractMath(text);
  const ms = performance.now() - start;
  console.log(`${name.padEnd(32)} ${(text.length / 1e6).toFixed(1)} MB ${ms.toFixed(0).padStart(6)} ms ${m.length} formulas`);
}
