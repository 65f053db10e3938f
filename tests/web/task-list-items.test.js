import { test } from 'node:test';
import assert from 'node:assert/strict';
import MarkdownIt from 'markdown-it';
import taskLists from 'markdown-it-task-lists';
import { useTaskLists } from '../../web/scripts/reading/task-list-items.js';
import { readGfmExamples } from './support/gfm-examples.js';

const TASKS = {
  'a task list': '- [ ] to do\n- [x] done\n- [X] done too\n- not a task',
  'nested task lists': '- [ ] a\n  - [x] b\n    - [ ] c\n  - d\n- [ ] e',
  'ordered and loose lists': '1. [ ] one\n\n2. [x] two\n\n   [ ] a second paragraph\n3) [ ] other list',
  'in quotes and after other blocks': '> - [ ] quoted\n> > - [x] deeper\n\n# h\n\n- [ ] after\n\n| a |\n|---|\n| [ ] b |',
  'not tasks': '- [ ]\n- [x]no space\n- [ ]\n  [ ] lazy\n- text [ ] later\n- [y] other\n-  [ ] two spaces',
  'lists side by side': '- [ ] a\n\n* [ ] b\n\n+ c\n+ [x] d',
  'items with lazy lines': '<\n- [ ] \n<\n- [ ] \n<\n- [x] x\ny',
};

test('task list items come out as the plugin alone makes them', async (t) => {
  const plain = new MarkdownIt({ html: true }).use(taskLists, { enabled: false });
  const ours = new MarkdownIt({ html: true });
  useTaskLists(ours);
  for (const [name, text] of Object.entries(TASKS)) {
    await t.test(name, () => {
      assert.match(ours.render(`${text}\n\n- [ ] x`), /task-list-item-checkbox/);
      assert.equal(ours.render(text), plain.render(text));
    });
  }
  await t.test('every GitHub-flavoured example', () => {
    for (const { markdown } of readGfmExamples()) assert.equal(ours.render(markdown), plain.render(markdown), markdown);
  });
});
