import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage } from '../support/shell-page.js';

// The page as the host reloads it after its web process ended.
const page = installShellPage({ url: 'quirn://localhost/index.html?restarted=1' });
const { announceRestart, RESTARTED_MESSAGE } = await import('../../../web/scripts/shell/restart-notice.js');

// jsdom lets no page of the custom scheme rewrite its address: that part is left to the
// end-to-end test, and the toast must not depend on it.
test('a restarted page says so once it has been drawn', async () => {
  const toast = page.byId('toast');
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.equal(toast.textContent, RESTARTED_MESSAGE);
  assert.ok(toast.classList.contains('on'));
  clearTimeout(toast.hideTimer);
});

test('only the flag goes; a page loaded without it stays silent', () => {
  const cases = [
    { href: 'quirn://localhost/index.html', announced: false, left: null },
    { href: 'quirn://localhost/index.html?restarted=1', announced: true, left: '/index.html' },
    { href: 'quirn://localhost/index.html?a=b&restarted=1#top', announced: true, left: '/index.html?a=b#top' },
    { href: 'quirn://localhost/index.html?restartedx=1', announced: false, left: null },
  ];
  for (const c of cases) {
    let left = null;
    const win = { location: { href: c.href }, history: { state: null, replaceState: (_s, _t, url) => { left = url; } } };
    page.byId('toast').textContent = '';
    assert.equal(announceRestart(win, (work) => work()), c.announced, c.href);
    assert.equal(left, c.left, c.href);
    assert.equal(page.byId('toast').textContent, c.announced ? RESTARTED_MESSAGE : '', c.href);
    clearTimeout(page.byId('toast').hideTimer);
  }
});
