import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { extractMath } from '../../web/scripts/reading/extract-math.js';
import { seededRandom } from './support/random-texts.js';
import { renderMarkdown } from '../../web/scripts/reading/render-markdown.js';

installReadingDom();

const inline = (c, n) => ({ k: `%%M${n}%%`, c, d: 0 });
const display = (c, n) => ({ k: `%%M${n}%%`, c, d: 1 });

// Each case: the raw text, what reaches the parser, and the formulas cut out. Cases
// without `md` expect the text back unchanged and no formulas.
async function runCases(t, cases) {
  for (const c of cases) {
    await t.test(c.name, () => {
      assert.deepEqual(extractMath(c.text), { md: c.md ?? c.text, m: c.m ?? [] });
    });
  }
}

test('the "$" rules outside code', (t) => runCases(t, [
  { name: 'display formulas are numbered first', text: '$a$ and $$b$$', md: '%%M1%% and %%M0%%',
    m: [display('b', 0), inline('a', 1)] },
  { name: 'sources are trimmed; display math spans lines', text: '$$\n x^2 \n$$', md: '%%M0%%', m: [display('x^2', 0)] },
  { name: 'display math spans blank lines', text: '$$a\n\nb$$ c', md: '%%M0%% c', m: [display('a\n\nb', 0)] },
  { name: 'prices pair up as one shortest formula', text: 'costs $5 and $10', md: 'costs %%M0%%10', m: [inline('5 and', 0)] },
  { name: 'an inline formula never holds a display one', text: 'costs $5 and $$x^2$$, not $3 or $y$',
    md: 'costs $5 and %%M0%%, not %%M1%%y$', m: [display('x^2', 0), inline('3 or', 1)] },
  { name: 'nor does an escape reach into one', text: '$a\\$$b$$$', md: '$a\\%%M0%%$', m: [display('b', 0)] },
  { name: 'escaped dollars find no closing "$"', text: '\\$5 and \\$6' },
  { name: 'an escaped dollar inside a formula belongs to it', text: '$a\\$b$', md: '%%M0%%', m: [inline('a\\$b', 0)] },
  { name: 'inline math may span lines', text: '$a\nb$', md: '%%M0%%', m: [inline('a\nb', 0)] },
  { name: 'a backslash before a line break ends the try', text: '$a\\\nb$ $c$', md: '$a\\\nb%%M0%%c$', m: [inline('', 0)] },
  { name: 'a lone dollar is text', text: 'a $ b' },
  { name: 'a run of escaped dollars holds no formula', text: `${'\\$'.repeat(5000)} end` },
  { name: 'an odd run of dollars leaves one over', text: '$$$$$', md: '%%M0%%$', m: [display('', 0)] },
  { name: 'the counter restarts on every call', text: '$x$', md: '%%M0%%', m: [inline('x', 0)] },
]));

test('fenced code blocks are left as written', (t) => runCases(t, [
  { name: 'backtick fence', text: '```sh\necho $HOME $PATH\n```' },
  { name: 'tilde fence', text: '~~~\n$a$ and $$b$$\n~~~' },
  { name: 'math after a fence', text: '```\n$a$\n```\n$b$', md: '```\n$a$\n```\n%%M0%%', m: [inline('b', 0)] },
  { name: 'a shorter fence does not close a longer one', text: '````\n$a$\n```\n$b$\n`````\nafter $c$',
    md: '````\n$a$\n```\n$b$\n`````\nafter %%M0%%', m: [inline('c', 0)] },
  { name: 'the other fence character does not close', text: '~~~\n```\n$a$\n~~~\n$b$', md: '~~~\n```\n$a$\n~~~\n%%M0%%',
    m: [inline('b', 0)] },
  { name: 'a closing fence has nothing after it', text: '```\n``` $a$\n```\n$b$', md: '```\n``` $a$\n```\n%%M0%%',
    m: [inline('b', 0)] },
  { name: 'a closing fence indented four spaces is code', text: '```\n    ```\n$a$' },
  { name: 'an unclosed fence runs to the end', text: 'see $a$\n\n```\n$b$\n\n$c$', md: 'see %%M0%%\n\n```\n$b$\n\n$c$',
    m: [inline('a', 0)] },
  { name: 'a fence indented three spaces', text: '   ```\n$a$\n   ```' },
  { name: 'a fence interrupts a paragraph', text: 'text\n```\n$a$ $b$\n```' },
  { name: 'Windows line ends', text: '```\r\n$a$\r\n```\r\n$b$', md: '```\r\n$a$\r\n```\r\n%%M0%%', m: [inline('b', 0)] },
  { name: 'a backtick in the info string makes it no fence', text: '```a`b $x$', md: '```a`b %%M0%%', m: [inline('x', 0)] },
  { name: 'fence in a block quote', text: '> ```\n> echo $A $B\n> ```\n\n$x$', md: '> ```\n> echo $A $B\n> ```\n\n%%M0%%',
    m: [inline('x', 0)] },
  { name: 'a fence in a block quote ends with the quote', text: '> ```\n> $a$\n$b$', md: '> ```\n> $a$\n%%M0%%',
    m: [inline('b', 0)] },
  { name: 'fence in a nested quote', text: '> > ~~~\n> > $a$\n> > ~~~' },
  { name: 'fence in a list item', text: '- step:\n\n  ```sh\n  echo $A $B\n  ```\n- $x$',
    md: '- step:\n\n  ```sh\n  echo $A $B\n  ```\n- %%M0%%', m: [inline('x', 0)] },
  { name: 'fence opening a list item', text: '1. ```\n   $a$ $b$\n   ```' },
  { name: 'a fence in a list item ends with the item', text: '- ```\n  $a$\n$b$', md: '- ```\n  $a$\n%%M0%%',
    m: [inline('b', 0)] },
]));

test('code spans are left as written', (t) => runCases(t, [
  { name: 'single backticks', text: 'cost `$5` and $x$', md: 'cost `$5` and %%M0%%', m: [inline('x', 0)] },
  { name: 'double backticks around a backtick', text: 'use ``a ` $b$`` then $c$', md: 'use ``a ` $b$`` then %%M0%%',
    m: [inline('c', 0)] },
  { name: 'an unmatched backtick is text', text: 'a ` $x$', md: 'a ` %%M0%%', m: [inline('x', 0)] },
  { name: 'runs of different lengths do not pair', text: '`$a$`` $b$', md: '`%%M0%%`` %%M1%%', m: [inline('a', 0), inline('b', 1)] },
  { name: '50,000 backticks are text', text: `a ${'`'.repeat(50_000)} $x$`, md: `a ${'`'.repeat(50_000)} %%M0%%`, m: [inline('x', 0)] },
  { name: 'an escaped backtick opens nothing', text: '\\`$a$` $b$', md: '\\`%%M0%%` %%M1%%', m: [inline('a', 0), inline('b', 1)] },
  { name: 'a span continues on the next line', text: 'a `x\n$y$` b $z$', md: 'a `x\n$y$` b %%M0%%', m: [inline('z', 0)] },
  { name: 'a span ends with its paragraph', text: 'a `x\n\n$y$` b', md: 'a `x\n\n%%M0%%` b', m: [inline('y', 0)] },
  { name: 'math right next to code spans', text: '$a$`$b$`$c$', md: '%%M0%%`$b$`%%M1%%', m: [inline('a', 0), inline('c', 1)] },
  { name: 'a formula does not swallow a code span', text: '$a `b` c$' },
  { name: 'a formula does not start inside a code span', text: '`x $` y$' },
  { name: 'a code span splits display math', text: '$$a `b` c$$' },
  { name: 'display math with a lone backtick', text: '$$\\text{`a} x$$', md: '%%M0%%', m: [display('\\text{`a} x', 0)] },
  { name: 'a span in a heading', text: '# Set `$PATH` for $x$', md: '# Set `$PATH` for %%M0%%', m: [inline('x', 0)] },
]));

test('indented code blocks are left as written', (t) => runCases(t, [
  { name: 'at the start of the text', text: '    $ ls $HOME' },
  { name: 'after a blank line', text: 'Run:\n\n    $ make $A\n    $ make $B\n\nthen $x$',
    md: 'Run:\n\n    $ make $A\n    $ make $B\n\nthen %%M0%%', m: [inline('x', 0)] },
  { name: 'a tab indents too', text: 'Run:\n\n\t$ echo $A' },
  { name: 'an indented line inside a paragraph is prose', text: 'a $x$\n    $y$', md: 'a %%M0%%\n    %%M1%%',
    m: [inline('x', 0), inline('y', 1)] },
  { name: 'a list continuation paragraph is prose', text: '- item\n\n    $x$ more', md: '- item\n\n    %%M0%% more',
    m: [inline('x', 0)] },
  { name: 'an ordered list continuation is prose', text: '1. item\n\n   $x$\n\n    $y$', md: '1. item\n\n   %%M0%%\n\n    %%M1%%',
    m: [inline('x', 0), inline('y', 1)] },
  { name: 'code in a list item is indented past its content', text: '- item\n\n      $ ls $A' },
  { name: 'code in a block quote', text: '> a\n>\n>     $ ls $A' },
  { name: 'an indented line inside open display math belongs to it', text: '$$\na\n\n    b\n$$', md: '%%M0%%',
    m: [display('a\n\n    b', 0)] },
]));

test('a shell line in a code block renders as written', async (t) => {
  const cases = [
    { name: 'code block', text: '```bash\necho $HOME $PATH\n```', selector: 'pre code' },
    { name: 'code span', text: 'Run `echo $HOME $PATH` and see $x$.', selector: 'p > code' },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const article = document.createElement('article');
      article.innerHTML = renderMarkdown(c.text);
      const code = article.querySelector(c.selector);
      assert.equal(code.textContent.trim(), 'echo $HOME $PATH');
      assert.equal(code.querySelector('.katex'), null);
      assert.doesNotMatch(article.innerHTML, /%%M/);
    });
  }
});

// The two patterns the extraction carries out by hand, as a reference for text without code.
// Display formulas stand as one character (STAND_IN) the inline pattern cannot read through.
const DISPLAY_MATH = /\$\$([\s\S]*?)\$\$/g;
const STAND_IN = '\uE000';
const INLINE_MATH = /(?<!\$)\$(?!\$)((?:[^$\\\uE000]|\\[^\uE000\n\r\u2028\u2029])+?)\$(?!\$)/g;

function extractWithPatterns(text) {
  const m = [];
  const take = (d) => (_match, c) => {
    const k = `%%M${m.length}%%`;
    m.push({ k, c: c.trim(), d });
    return k;
  };
  const displays = [];
  const stood = text.replace(DISPLAY_MATH, (...args) => {
    displays.push(take(1)(...args));
    return STAND_IN;
  });
  const md = stood.replace(INLINE_MATH, take(0)).replace(/\uE000/g, () => displays.shift());
  return { md, m };
}

test('without code, the extraction matches the two patterns', () => {
  // Characters that make no code: dollars, backslashes and line ends in every order.
  const alphabet = ['$', '$', '\\', 'a', 'b', '\n', '\r', '\u2028'];
  const random = seededRandom(20240611);
  for (let n = 0; n < 20_000; n += 1) {
    let text = '';
    const length = Math.floor(random() * 16);
    for (let i = 0; i < length; i += 1) text += alphabet[Math.floor(random() * alphabet.length)];
    assert.deepEqual(extractMath(text), extractWithPatterns(text), JSON.stringify(text));
  }
});
