import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage, useFakeTimers } from '../support/shell-page.js';

const page = installShellPage();
const { setupAboutPanel, openAbout, closeAbout } = await import('../../../web/scripts/shell/about-panel.js');
setupAboutPanel();
const modal = page.byId('about-modal');
const button = page.byId('check-update');

let timers = null;
afterEach(() => {
  timers?.reset();
  timers = null;
  closeAbout();
});

test('the panel starts hidden and opens from the version label', () => {
  assert.ok(!modal.classList.contains('on'));
  page.click('fver');
  assert.ok(modal.classList.contains('on'));
});

test('the close cross and the overlay close it; a click in the box does not', () => {
  const cases = [
    [() => page.click('about-close'), false],
    [() => page.click(modal), false],
    [() => page.click(modal.querySelector('.about-box')), true],
    [() => page.click(modal.querySelector('.feat-tag')), true],
  ];
  for (const [act, staysOpen] of cases) {
    openAbout();
    act();
    assert.equal(modal.classList.contains('on'), staysOpen);
  }
});

test('the update check runs 1.5 s, ignores clicks meanwhile and reports this version', () => {
  timers = useFakeTimers();
  const toast = page.byId('toast');
  page.click(button);
  assert.equal(button.textContent, '正在检查…');
  assert.equal(button.disabled, true);
  timers.tick(1000);
  page.click(button);
  timers.tick(499);
  assert.equal(button.textContent, '正在检查…');
  assert.ok(!toast.classList.contains('on'));
  timers.tick(1);
  assert.equal(button.textContent, '检查更新');
  assert.equal(button.disabled, false);
  assert.equal(toast.textContent, '当前已是最新版本 v1.0.4 — QuirnReader');
  assert.ok(toast.classList.contains('on'));
  // A new check now; a second check started by the ignored click would end it at 2.5 s.
  page.click(button);
  timers.tick(1000);
  assert.equal(button.textContent, '正在检查…');
  assert.equal(button.disabled, true);
  timers.tick(500);
  assert.equal(button.disabled, false);
});
