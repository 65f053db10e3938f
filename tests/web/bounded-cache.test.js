// The cache that keeps typeset and sanitised formulas from render to render.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { boundedCache } from '../../web/scripts/reading/bounded-cache.js';

const keys = (cache, all) => all.filter((key) => cache.get(key) !== undefined);

test('the least recently used go first once the weight is over the limit', async (t) => {
  // [name, steps, keys left, weight]: set k=v weighs v.length; get k uses k.
  const rows = [
    ['under the limit', [['set', 'a', 'xx'], ['set', 'b', 'xx']], ['a', 'b'], 4],
    ['the oldest goes', [['set', 'a', 'xxx'], ['set', 'b', 'xxx'], ['set', 'c', 'xxx']], ['b', 'c'], 6],
    ['a read keeps an entry', [['set', 'a', 'xxx'], ['set', 'b', 'xxx'], ['get', 'a'], ['set', 'c', 'xxx']], ['a', 'c'], 6],
    ['set again: its old weight no longer counts', [['set', 'a', 'xxxx'], ['set', 'a', 'x'], ['set', 'b', 'xxxx']], ['a', 'b'], 5],
    ['one entry over the limit is kept, alone', [['set', 'a', 'x'], ['set', 'b', 'x'.repeat(9)]], ['b'], 9],
  ];
  for (const [name, steps, left, weight] of rows) {
    await t.test(name, () => {
      const cache = boundedCache(6, (_key, value) => value.length);
      for (const [op, key, value] of steps) {
        if (op === 'set') assert.equal(cache.set(key, value), value);
        else cache.get(key);
      }
      assert.equal(cache.weight, weight);
      assert.deepEqual(keys(cache, ['a', 'b', 'c']), left);
      assert.equal(cache.size, left.length);
      cache.clear();
      assert.equal(cache.size, 0);
      assert.equal(cache.weight, 0);
    });
  }
});
