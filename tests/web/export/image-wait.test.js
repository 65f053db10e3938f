// The exports' wait for images: it ends when every image has loaded or failed, and at the
// latest after its limit, so an image that never arrives cannot hold an export.
import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';

const { IMAGE_WAIT_MS, waitForImages } = await import('../../../web/scripts/export/image-wait.js');

const { window } = new JSDOM('<!DOCTYPE html><body></body>');
const flush = async () => { for (let i = 0; i < 5; i += 1) await new Promise((r) => setImmediate(r)); };

// Images marked complete or not: jsdom fetches nothing, so the others wait for their events.
function images(states) {
  const root = window.document.createElement('div');
  for (const state of states) {
    const image = window.document.createElement('img');
    Object.defineProperty(image, 'complete', { value: state === 'complete' });
    root.append(image);
  }
  return root;
}

test('the wait ends once every image has loaded or failed, or at the limit for one that never does', async (t) => {
  const rows = [
    { name: 'no images', states: [], ends: 'at once' },
    { name: 'all complete already', states: ['complete', 'complete'], ends: 'at once' },
    { name: 'one loads, one fails', states: ['load', 'error', 'complete'], ends: 'when they settle' },
    { name: 'one never settles', states: ['load', 'never'], ends: 'at the limit' },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      mock.timers.enable({ apis: ['setTimeout'] });
      try {
        const root = images(row.states);
        let ended = false;
        waitForImages(root).then(() => { ended = true; });
        await flush();
        assert.equal(ended, row.ends === 'at once', 'before any image settles');
        [...root.children].forEach((image, i) => {
          const event = row.states[i];
          if (event === 'load' || event === 'error') image.dispatchEvent(new window.Event(event));
        });
        await flush();
        assert.equal(ended, row.ends !== 'at the limit', 'once the images have settled');
        mock.timers.tick(IMAGE_WAIT_MS - 1);
        await flush();
        assert.equal(ended, row.ends !== 'at the limit', 'just before the limit');
        mock.timers.tick(1);
        await flush();
        assert.equal(ended, true, 'at the limit');
      } finally {
        mock.timers.reset();
      }
    });
  }
});
