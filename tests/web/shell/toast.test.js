import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage, useFakeTimers } from '../support/shell-page.js';

const page = installShellPage();
const { showToast } = await import('../../../web/scripts/shell/toast.js');
const toast = page.byId('toast');

let timers;
afterEach(() => timers.reset());

test('a toast shows its text and hides 2.2 s later', () => {
  timers = useFakeTimers();
  showToast('已保存');
  assert.equal(toast.textContent, '已保存');
  assert.ok(toast.classList.contains('on'));
  timers.tick(2199);
  assert.ok(toast.classList.contains('on'));
  timers.tick(1);
  assert.ok(!toast.classList.contains('on'));
  assert.equal(toast.textContent, '已保存');
});

test('a second toast replaces the first at once and stays 2.2 s from its own start', () => {
  timers = useFakeTimers();
  showToast('第一条');
  timers.tick(1500);
  showToast('第二条');
  assert.equal(toast.textContent, '第二条');
  timers.tick(2199);
  assert.ok(toast.classList.contains('on'), 'the first timer must not hide the second toast');
  timers.tick(1);
  assert.ok(!toast.classList.contains('on'));
});

test('the toast text is plain text', () => {
  timers = useFakeTimers();
  showToast('<b>无法打开: </b>a&b');
  assert.equal(toast.textContent, '<b>无法打开: </b>a&b');
  assert.equal(toast.children.length, 0);
});
