// Task list items ("- [ ] to do", "- [x] done") become disabled checkboxes through
// markdown-it-task-lists. Its rule finds each item's list by reading back through every token
// before the item, so a list of 16,000 task items took 2.6 s to parse in the page. Here the
// tokens are read once, remembering the last one at each level (where the plugin's search
// stops), and the plugin's own rule is handed each item with just the list it belongs to.
import taskLists from 'markdown-it-task-lists';
import { wrapRule } from './parser-hooks.js';

export function useTaskLists(engine) {
  engine.use(taskLists, { enabled: false });
  wrapRule(engine.core.ruler, 'github-task-lists', (markItems) => (state) => {
    const { tokens } = state;
    const lastAtLevel = [];
    for (let i = 0; i < tokens.length; i += 1) {
      const token = tokens[i];
      if (i >= 2 && token.type === 'inline' && tokens[i - 1].type === 'paragraph_open' && tokens[i - 2].type === 'list_item_open') {
        const item = tokens[i - 2];
        markItems({ tokens: [lastAtLevel[item.level - 1], item, tokens[i - 1], token], Token: state.Token });
      }
      lastAtLevel[token.level] = token;
    }
  });
}
