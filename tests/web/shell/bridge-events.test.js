// The bridge script the host puts into every page of its own: listening to events, once
// and for good, run in a test window with a fake message channel to the host.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { JSDOM } from 'jsdom';

const CORE = readFileSync(new URL('../../../manifest/bridge/10-core.js', import.meta.url), 'utf8');

// A page with the bridge in it; each message to the host waits until the test answers it.
function bridgePage() {
  const { window } = new JSDOM('<!doctype html><body></body>', { runScripts: 'outside-only' });
  const pending = [];
  window.webkit = {
    messageHandlers: {
      quirn: {
        postMessage: (message) => new window.Promise((resolve) => pending.push({ message, answer: () => resolve('') })),
      },
    },
  };
  window.eval(CORE);
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  return {
    bridge: window.__QUIRN__,
    deliver: (name, payload) => window.__QUIRN_IPC__.deliver(name, payload),
    answerAll: async () => {
      while (pending.length) pending.shift().answer();
      await settle();
    },
    pending,
  };
}

test('once runs its handler for the first event only, before or after the host answered the listen', async (t) => {
  for (const early of [true, false]) {
    await t.test(early ? 'events before the answer' : 'events after the answer', async () => {
      const page = bridgePage();
      const seen = [];
      const listening = page.bridge.event.once('done', (event) => seen.push(event.payload));
      assert.equal(page.pending[0].message.cmd, 'plugin:event|listen');
      if (early) {
        page.deliver('done', 1);
        page.deliver('done', 2);
      }
      await page.answerAll();
      await listening;
      page.deliver('done', 3);
      page.deliver('done', 4);
      assert.deepEqual(seen, [early ? 1 : 3]);
    });
  }
});

test('listen keeps its handler until unlistened; other names and handlers are untouched', async () => {
  const page = bridgePage();
  const seen = [];
  const first = page.bridge.event.listen('tick', (event) => seen.push(['a', event.payload]));
  const second = page.bridge.event.listen('tick', (event) => seen.push(['b', event.payload]));
  await page.answerAll();
  page.deliver('tick', 1);
  page.deliver('other', 9);
  (await first)();
  page.deliver('tick', 2);
  (await second)();
  page.deliver('tick', 3);
  assert.deepEqual(seen, [['a', 1], ['b', 1], ['b', 2]]);
});
