// Ways into markdown-it's parser shared by the page's own rules.

// Puts `wrap(rule)` in place of the rule named `name` of `ruler`, keeping its place and the
// rules it may end (its "alt" list). Nothing changes when the parser has no such rule.
export function wrapRule(ruler, name, wrap) {
  const rule = ruler.__rules__.find((r) => r.name === name);
  if (rule) ruler.at(name, wrap(rule.fn), { alt: rule.alt });
}

// `work()` with the count `state[key]` one higher while it runs, however it ends.
export function whileCounted(state, key, work) {
  state[key] = (state[key] ?? 0) + 1;
  try {
    return work();
  } finally {
    state[key] -= 1;
  }
}
