import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';
import { parseMarkdown } from '../../web/scripts/reading/markdown-renderer.js';
import { LONG_LIST } from '../../web/scripts/reading/long-lists.js';

const items = (marker, count, indent = '') => Array.from({ length: count }, (_, i) => `${indent}${marker} i${i}`).join('\n');

function lists(markdown) {
  const { document } = new JSDOM(parseMarkdown(markdown)).window;
  return [...document.querySelectorAll('ul, ol')].map((list) => ({
    tag: list.localName,
    long: list.classList.contains('long-list'),
    numbers: [...list.querySelectorAll(':scope > li')].filter((li) => li.dataset.n).map((li) => Number(li.dataset.n)),
    classes: list.className,
  }));
}

test('only lists of more than LONG_LIST items are drawn as long lists', async (t) => {
  const cases = [
    ['a list at the limit', items('-', LONG_LIST), [{ tag: 'ul', long: false }]],
    ['one item more', items('-', LONG_LIST + 1), [{ tag: 'ul', long: true }]],
    ['a short list inside a long one', `${items('-', LONG_LIST + 1)}\n  - inner`, [{ tag: 'ul', long: true }, { tag: 'ul', long: false }]],
    ['a long list inside a short one', `- outer\n${items('-', LONG_LIST + 1, '  ')}`, [{ tag: 'ul', long: false }, { tag: 'ul', long: true }]],
    ['in a quote', items('> -', LONG_LIST + 1), [{ tag: 'ul', long: true }]],
    ['two short lists side by side', `${items('-', LONG_LIST)}\n\n${items('*', LONG_LIST)}`, [{ tag: 'ul', long: false }, { tag: 'ul', long: false }]],
  ];
  for (const [name, markdown, expected] of cases) {
    await t.test(name, () => assert.deepEqual(lists(markdown).map(({ tag, long }) => ({ tag, long })), expected));
  }
});

test('a long ordered list numbers its items from its start; task lists keep their class', () => {
  const [ordered] = lists(items('12.', LONG_LIST + 1));
  assert.equal(ordered.long, true);
  assert.deepEqual(ordered.numbers, Array.from({ length: LONG_LIST + 1 }, (_, i) => 12 + i));
  const [fromOne] = lists(items('1)', LONG_LIST + 1));
  assert.equal(fromOne.numbers[0], 1);
  const [tasks] = lists(items('- [ ]', LONG_LIST + 1));
  assert.deepEqual(tasks.classes.split(' ').sort(), ['contains-task-list', 'long-list']);
  assert.deepEqual(lists(items('1.', 3))[0].numbers, []);
});
