// What the Markdown parser set-up adds to markdown-it's own behaviour: GitHub-flavoured
// strikethrough and bare-address links, addresses kept as written, and deep nesting that
// never loses text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { markdownEngine, parseMarkdown } from '../../web/scripts/reading/markdown-renderer.js';
import { INLINE_NESTING_LIMIT, NESTING_LIMIT, QUOTE_NESTING_LIMIT } from '../../web/scripts/reading/deep-nesting.js';

installReadingDom();

function parsed(text) {
  const holder = document.createElement('article');
  holder.innerHTML = parseMarkdown(text);
  return holder;
}

const texts = (article, selector) => [...article.querySelectorAll(selector)].map((e) => e.textContent);
const hrefs = (article) => [...article.querySelectorAll('a')].map((a) => a.getAttribute('href'));

test('inline extras', async (t) => {
  const cases = [
    { name: 'one or two tildes on both sides strike; three, or unequal runs, do not',
      text: 'x ~one~ ~~two~~ ~~~three~~~ ~four~~', check: (a) => assert.deepEqual(texts(a, 'del'), ['one', 'two']) },
    { name: 'struck text nests with emphasis', text: '~~*a*~~ *~b~*',
      check: (a) => assert.deepEqual(texts(a, 'del > em, em > del'), ['a', 'b']) },
    { name: 'http, https, ftp and www. addresses become links; trailing punctuation stays out',
      text: 'see www.example.com/a, https://x.org/p. and ftp://f.net/x!',
      check: (a) => assert.deepEqual(hrefs(a), ['http://www.example.com/a', 'https://x.org/p', 'ftp://f.net/x']) },
    { name: 'file names, bare domains and "//host" stay text', text: 'open readme.md on example.com, a //b.org comment',
      check: (a) => assert.deepEqual(hrefs(a), []) },
    { name: 'e-mail addresses link with mailto:', text: 'write to me@example.com.',
      check: (a) => assert.deepEqual(hrefs(a), ['mailto:me@example.com']) },
    { name: 'link addresses are percent-encoded once', text: '[x](<./文 件.md>) [y](a%20b.md)',
      check: (a) => assert.deepEqual(hrefs(a), ['./%E6%96%87%20%E4%BB%B6.md', 'a%20b.md']) },
    { name: 'any scheme reaches the sanitiser, which decides', text: '[a](javascript:x()) [b](file:///tmp/b.md)',
      check: (a) => assert.deepEqual(hrefs(a), ['javascript:x()', 'file:///tmp/b.md']) },
    { name: 'image addresses stay as written, for the asset lookup', text: '![p](<./图 片.png>) ![q](file:///tmp/q.png)',
      check: (a) => assert.deepEqual([...a.querySelectorAll('img')].map((i) => i.getAttribute('src')), ['./图 片.png', 'file:///tmp/q.png']) },
    { name: 'image alt is the plain text, title entities decoded', text: '![*a* `b` &amp; c](x.png "t &copy;")',
      check: (a) => assert.deepEqual([a.querySelector('img').alt, a.querySelector('img').title], ['a b & c', 't ©']) },
    { name: 'task-list boxes are disabled', text: '- [x] a\n- [ ] b\n- [y] c',
      check: (a) => assert.deepEqual([...a.querySelectorAll('li')].map((li) => {
        const box = li.querySelector('input[type=checkbox]');
        return box ? [box.checked, box.disabled, li.textContent.trim()] : li.textContent;
      }), [[true, true, 'a'], [false, true, 'b'], '[y] c']) },
  ];
  for (const c of cases) await t.test(c.name, () => c.check(parsed(c.text)));
});

const nestedList = (depth) => Array.from({ length: depth }, (_, i) => `${'  '.repeat(i)}- item${i}`).join('\n');
const nestedQuotes = (depth) => `${'>'.repeat(depth)} deepest`;
const quotedLists = (depth) => `${'> - '.repeat(depth)}deepest`;

test('deep nesting keeps every word', async (t) => {
  const cases = [
    { name: 'a list nested 300 times keeps its structure', text: nestedList(300), lists: 300, words: ['item0', 'item150', 'item299'] },
    { name: 'quotes nested to their limit keep their structure', text: nestedQuotes(QUOTE_NESTING_LIMIT),
      quotes: QUOTE_NESTING_LIMIT, words: ['deepest'] },
    { name: 'past the limit the rest shows as text with its markers', text: nestedQuotes(QUOTE_NESTING_LIMIT + 500),
      quotes: QUOTE_NESTING_LIMIT, words: [`${'>'.repeat(500)} deepest`] },
    { name: 'deep quotes around lazy lines keep every line', text: `${'>'.repeat(1000)} first
${'lazy\n'.repeat(300)}last`,
      quotes: QUOTE_NESTING_LIMIT, words: [`${'>'.repeat(1000 - QUOTE_NESTING_LIMIT)} first`, 'lazy\nlazy', 'last'] },
    { name: 'quotes in lists nest to the quotes\' limit', text: `- ${'> '.repeat(QUOTE_NESTING_LIMIT + 1)}x`,
      lists: 1, quotes: QUOTE_NESTING_LIMIT, words: ['> x'] },
    { name: 'a list nested 1200 times: text of every item', text: nestedList(1200), words: ['item0', 'item499', 'item1199'] },
    { name: 'quotes and lists in turn, 700 times', text: quotedLists(700), words: ['deepest'] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const article = parsed(c.text);
      for (const word of c.words) assert.ok(article.textContent.includes(word), word);
      if (c.lists) assert.equal(article.querySelectorAll('ul').length, c.lists);
      if (c.quotes) assert.equal(article.querySelectorAll('blockquote').length, c.quotes);
    });
  }
});

// Inline constructs nest as deep as the parser's own default allows; the deep block limit
// is back in force once a paragraph's inline text is parsed.
test('inline nesting keeps the default limit; blocks keep theirs', () => {
  const links = (depth) => `${'['.repeat(depth)}x${'](u)'.repeat(depth)}`;
  const shallow = parsed(links(INLINE_NESTING_LIMIT - 2));
  assert.equal(shallow.querySelectorAll('a').length, 1, 'the innermost link is a link');
  const deep = parsed(`${links(INLINE_NESTING_LIMIT + 50)}\n\n${nestedList(NESTING_LIMIT / 2)}`);
  assert.ok(deep.textContent.includes('x'));
  assert.equal(deep.querySelectorAll('ul').length, NESTING_LIMIT / 2);
  assert.equal(markdownEngine.options.maxNesting, NESTING_LIMIT);
  assert.equal(parsed('['.repeat(20000)).textContent.trim(), '['.repeat(20000));
});
