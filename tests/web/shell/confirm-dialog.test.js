import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage, flushPromises } from '../support/shell-page.js';

const page = installShellPage();
const { confirmDialog } = await import('../../../web/scripts/shell/confirm-dialog.js');
const overlay = page.byId('confirm-overlay');

// Races the answer against a flush, so a dialog that never answers fails the test.
async function answerOf(promise) {
  const pending = Symbol('pending');
  await flushPromises();
  return Promise.race([promise, Promise.resolve(pending)]);
}

test('the dialog shows the message as plain text with its line breaks', () => {
  const message = '以下文件有未保存的更改：\n<a>.md、b.md\n\n确定关闭吗？';
  const answer = confirmDialog(message);
  assert.ok(overlay.classList.contains('on'));
  assert.equal(page.byId('confirm-msg-text').textContent, message);
  assert.equal(page.byId('confirm-msg-text').children.length, 0);
  page.click('confirm-cancel');
  return answer;
});

test('each way of answering gives its value and hides the dialog', async () => {
  const cases = [
    ['OK button', () => page.click('confirm-ok'), true],
    ['cancel button', () => page.click('confirm-cancel'), false],
    ['the overlay outside the box', () => page.click(overlay), false],
    ['Escape anywhere', () => page.key({ key: 'Escape' }), false],
    ['Escape in a text area', () => page.byId('source-code').dispatchEvent(
      new page.window.KeyboardEvent('keydown', { key: 'Escape', bubbles: true })), false],
  ];
  for (const [name, act, expected] of cases) {
    const answer = confirmDialog('确定吗？');
    act();
    assert.equal(await answerOf(answer), expected, name);
    assert.ok(!overlay.classList.contains('on'), name);
  }
});

test('nothing but its buttons, the overlay and Escape answers it', async () => {
  const answer = confirmDialog('确定吗？');
  page.click(page.byId('confirm-msg-text'));
  page.click(overlay.querySelector('.confirm-box'));
  page.key({ key: 'Enter' });
  page.key({ key: 'a' });
  page.click('titlebar');
  assert.equal(typeof (await answerOf(answer)), 'symbol');
  assert.ok(overlay.classList.contains('on'));
  page.click('confirm-ok');
  assert.equal(await answer, true);
});

test('an answered dialog leaves no listener behind for the next one', async () => {
  const first = confirmDialog('第一个');
  page.click('confirm-ok');
  assert.equal(await first, true);
  // Late clicks and keys after the answer reach nothing.
  page.click('confirm-cancel');
  page.key({ key: 'Escape' });
  const second = confirmDialog('第二个');
  assert.ok(overlay.classList.contains('on'));
  page.click('confirm-ok');
  assert.equal(await second, true);
});
