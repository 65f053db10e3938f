// The editors' text rules in editor.css: each line number stands beside its line only while
// the column and the split text area lay text out alike, and both editors keep their text
// on the engine's fast measuring path (no kerning, no ligatures), which typing in a long
// text depends on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

const css = readFileSync(new URL('../../../web/styles/editor.css', import.meta.url), 'utf8')
  .replace(/\/\*[\s\S]*?\*\//g, '');

// The declarations that apply to `id` through rules naming it alone (no pseudo-classes),
// later rules winning, as the cascade does for equal specificity.
function declarationsFor(id) {
  const found = {};
  for (const [, selectors, body] of css.matchAll(/([^{}]+)\{([^}]*)\}/g)) {
    if (!selectors.split(',').map((s) => s.trim()).includes(`#${id}`)) continue;
    for (const line of body.split(';')) {
      const at = line.indexOf(':');
      if (at > 0) found[line.slice(0, at).trim()] = line.slice(at + 1).trim();
    }
  }
  return found;
}

const numbers = declarationsFor('line-numbers');
const split = declarationsFor('split-textarea');
const source = declarationsFor('source-code');

test('the line numbers and the split text area lay lines out alike', () => {
  for (const property of ['font-family', 'font-size', 'line-height', 'white-space', 'font-kerning', 'font-variant-ligatures', 'text-rendering']) {
    assert.ok(numbers[property], `the column sets ${property}`);
    assert.equal(numbers[property], split[property], property);
  }
  // The top padding: the first value of the shorthand.
  assert.equal(numbers.padding.split(/\s+/)[0], split.padding.split(/\s+/)[0]);
});

test('both editors keep their text unwrapped and on the fast measuring path', () => {
  for (const [name, rules] of [['split', split], ['source', source]]) {
    assert.equal(rules['white-space'], 'pre', name);
    assert.equal(rules['text-rendering'], 'optimizeSpeed', name);
    assert.equal(rules['font-kerning'], 'none', name);
    assert.equal(rules['font-variant-ligatures'], 'none', name);
  }
});
