// WebKit lays out a list in time that grows with the square of its length (each item's
// list numbering is worked out again for the items after it): 16,600 items took 2-3 s in
// one frame, as many paragraphs 40 ms. A list of more items than LONG_LIST is therefore
// written with the class "long-list": its items are plain blocks and the page draws their
// markers itself (reading.css), an ordered list's numbers from each item's data-n.
export const LONG_LIST = 2000;

const LIST_OPEN = new Set(['bullet_list_open', 'ordered_list_open']);
const LIST_CLOSE = new Set(['bullet_list_close', 'ordered_list_close']);

function markLongList({ open, items }) {
  open.attrJoin('class', 'long-list');
  if (open.type !== 'ordered_list_open') return;
  const start = Number(open.attrGet('start') ?? 1);
  items.forEach((item, i) => item.attrSet('data-n', String(start + i)));
}

export function markLongLists(engine) {
  engine.core.ruler.push('long_lists', (state) => {
    const lists = [];
    for (const token of state.tokens) {
      if (LIST_OPEN.has(token.type)) lists.push({ open: token, items: [] });
      else if (token.type === 'list_item_open') lists[lists.length - 1].items.push(token);
      else if (LIST_CLOSE.has(token.type)) {
        const list = lists.pop();
        if (list.items.length > LONG_LIST) markLongList(list);
      }
    }
  });
}
