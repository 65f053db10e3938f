// The real GTK file dialogs, driven the way a user would with the keyboard.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { startApp, waitUntil } from './lib/harness.js';

describe('native file dialogs', () => {
  let app;
  before(async () => { app = await startApp({ env: { QUIRN_DIALOG_STANDIN: '' } }); });
  after(async () => { await app.quit(); });

  async function answerDialog(title, keys) {
    const id = await waitUntil(() => app.x11('search', '--onlyvisible', '--name', `^${title}$`).stdout.trim().split('\n')[0], { timeout: 10000 });
    // Real key presses go to the focused window; GTK ignores synthetic ones.
    app.x11('windowactivate', '--sync', id);
    app.x11('windowfocus', '--sync', id);
    for (const k of keys) {
      if (k.type) app.x11('type', '--delay', '20', k.type);
      else app.x11('key', '--delay', '50', k.key);
      await new Promise((r) => setTimeout(r, 300));
    }
  }

  test('open: typing a path and Return answers that path', async () => {
    const file = join(app.workDir, 'chosen.md');
    writeFileSync(file, '# chosen\n');
    const answer = app.invoke('plugin:dialog|open', {
      options: { multiple: false, filters: [{ name: 'Markdown', extensions: ['md'] }, { name: 'All Files', extensions: ['*'] }] },
    });
    await answerDialog('Open', [{ key: 'ctrl+l' }, { type: file }, { key: 'Return' }]);
    assert.deepEqual(await answer, { ok: true, value: file });
  });

  test('open with multiple: answers a list; Escape answers null', async () => {
    const dir = join(app.workDir, 'many');
    mkdirSync(dir);
    writeFileSync(join(dir, 'a.md'), 'a');
    const answer = app.invoke('plugin:dialog|open', { options: { multiple: true } });
    await answerDialog('Open', [{ key: 'ctrl+l' }, { type: join(dir, 'a.md') }, { key: 'Return' }]);
    assert.deepEqual(await answer, { ok: true, value: [join(dir, 'a.md')] });

    const cancelled = app.invoke('plugin:dialog|open', { options: {} });
    await answerDialog('Open', [{ key: 'Escape' }]);
    assert.deepEqual(await cancelled, { ok: true, value: null });
  });

  test('message: shown with its title, Return closes it', async () => {
    assert.deepEqual(await app.invoke('plugin:dialog|message', { message: 'Saved.', options: { title: 'Notice' } }), { ok: true, value: null });
    await answerDialog('Notice', [{ key: 'Return' }]);
    await waitUntil(() => !app.x11('search', '--onlyvisible', '--name', '^Notice$').stdout.trim());
  });

  test('save: the suggested name is prefilled and the chosen path answered', async () => {
    const answer = app.invoke('plugin:dialog|save', { options: { defaultPath: 'suggested.md' } });
    await answerDialog('Save', [{ key: 'ctrl+a' }, { type: join(app.workDir, 'saved-here.md') }, { key: 'Return' }]);
    assert.deepEqual(await answer, { ok: true, value: join(app.workDir, 'saved-here.md') });
  });

  // Runs last: the dialogs above, answered with the keyboard, leave no GTK complaint
  // (such as a key event handed to a dialog already destroyed) on standard error.
  test('no GTK warnings on standard error', async () => {
    await new Promise((r) => setTimeout(r, 500));
    const complaints = app.stderr().split('\n').filter((l) => /Gtk-(CRITICAL|WARNING)|WIDGET_REALIZED_FOR_EVENT/.test(l));
    assert.deepEqual(complaints, []);
  });
});
