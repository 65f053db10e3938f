// Editing in the real window: the split editor (live preview, outline and count following
// the typing, Tab, the divider kept across a restart, scroll sync) and the WYSIWYG editor
// (typing a heading and a list item, leaving writes the file), and tab switches in both
// views that must never move text between documents.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, removeTree } from './lib/harness.js';

const { By, Key } = webdriver;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const LONG_TEXT = Array.from({ length: 400 }, (_, i) => (i % 20 === 0 ? `## Part ${i / 20}\n` : `Line ${i} of a long document.\n`)).join('\n');

const FILES = {
  'alpha.md': '# Alpha\n\nfirst words\n',
  'beta.md': '# Beta\n\nsecond words\n',
  'long.md': LONG_TEXT,
  'rich.md': '# Rich\n\nA paragraph.\n',
  'plain.md': '# Plain\n\nLeft alone.\n',
  'tasks.md': '# Tasks\n\n- [ ] open task\n- [x] done task\n',
};

describe('editing in the real window', () => {
  let workDir;
  let app;
  const path = (name) => join(workDir, name);

  const ctrl = (key) => app.driver.actions().keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL).perform();
  const element = (id) => app.driver.findElement(By.id(id));
  const clickTab = async (name) => {
    const tab = await app.exec((n) => [...document.querySelectorAll('#tabs .tab')]
      .find((t) => t.children[t.children.length - 2].textContent === n), name);
    if (!tab) throw new Error(`no tab ${name}`);
    await app.exec((t) => t.scrollIntoView({ inline: 'center', block: 'nearest' }), tab);
    await tab.click();
  };
  const activeIs = (name) => waitFor(app, (n) => {
    const on = document.querySelector('#tabs .tab.on');
    return on && on.children[on.children.length - 2].textContent === n;
  }, { args: [name] });
  const split = () => app.exec(() => ({
    shown: document.getElementById('split-container').classList.contains('on'),
    text: document.getElementById('split-textarea').value,
    numbers: document.getElementById('line-numbers').textContent,
    preview: document.getElementById('split-content').innerText,
    outline: [...document.querySelectorAll('#toc [data-id]')].map((e) => e.textContent.trim()),
    count: document.getElementById('wc').textContent,
    dirtyTab: Boolean(document.querySelector('#tabs .tab.on .tab-dirty-dot')),
    saveDisabled: document.getElementById('save-btn').disabled,
  }));
  const start = async () => {
    app = await startApp({ workDir, args: [path('alpha.md')] });
    await waitFor(app, () => document.querySelector('#content article h1')?.textContent === 'Alpha');
  };
  const openAlso = async (name) => {
    app.launchSecond([path(name)]);
    await activeIs(name);
  };

  before(async () => {
    workDir = mkdtempSync(join(tmpdir(), 'quirn-editing-'));
    for (const [name, text] of Object.entries(FILES)) writeFileSync(path(name), text);
    await start();
    for (const name of ['beta.md', 'long.md', 'rich.md', 'plain.md']) await openAlso(name);
    await clickTab('alpha.md');
    await activeIs('alpha.md');
  });

  after(async () => {
    await app?.quit();
    removeTree(workDir);
  });

  test('typing in the split editor: the preview, outline, word count and unsaved marker follow', async () => {
    await ctrl('\\');
    await waitFor(app, () => document.getElementById('split-container').classList.contains('on')
      && document.activeElement === document.getElementById('split-textarea'));
    let now = await split();
    assert.equal(now.text, FILES['alpha.md']);
    assert.equal(now.numbers, '1\n2\n3\n4\n');
    assert.ok(now.saveDisabled, 'entering marks nothing unsaved');
    assert.ok(!now.dirtyTab);

    const area = await element('split-textarea');
    await area.sendKeys(Key.ENTER, '## Added part', Key.ENTER, Key.ENTER, 'three more words');
    await waitFor(app, () => document.getElementById('split-content').querySelector('h2')?.textContent === 'Added part');
    now = await split();
    assert.deepEqual(now.outline, ['Alpha', 'Added part']);
    assert.equal(now.count, '10 词 · 53 字符');
    assert.ok(now.dirtyTab);
    assert.ok(!now.saveDisabled);
    assert.equal(now.numbers, '1\n2\n3\n4\n5\n6\n7\n');

    // Tab puts two spaces where the caret is and keeps the focus.
    await area.sendKeys(Key.HOME, Key.TAB);
    assert.equal(await app.exec(() => {
      const a = document.getElementById('split-textarea');
      return [a.value.split('\n').pop(), document.activeElement === a, a.selectionStart === a.value.length - 'three more words'.length].join('|');
    }), '  three more words|true|true');
  });

  test('switching tabs in the split view keeps each text with its own document', async () => {
    // Typed in alpha, then beta is chosen before the preview's pause is over.
    const area = await element('split-textarea');
    await area.sendKeys(Key.END, ' and more');
    await clickTab('beta.md');
    await activeIs('beta.md');
    await waitFor(app, () => document.getElementById('split-textarea').value.startsWith('# Beta'));
    await sleep(700);
    let now = await split();
    assert.ok(now.shown, 'the split view stays');
    assert.equal(now.text, FILES['beta.md']);
    assert.ok(!now.dirtyTab, 'beta took nothing of alpha');
    assert.ok(now.preview.includes('second words'));

    await area.sendKeys('beta typed');
    await clickTab('alpha.md');
    await activeIs('alpha.md');
    await waitFor(app, () => document.getElementById('split-textarea').value.startsWith('# Alpha'));
    await sleep(700);
    now = await split();
    assert.ok(now.text.endsWith('\n  three more words and more'), JSON.stringify(now.text));
    assert.ok(!now.text.includes('beta typed'));
    await clickTab('beta.md');
    await waitFor(app, () => document.getElementById('split-textarea').value.endsWith('second words\nbeta typed'));
  });

  test('the panes scroll together in proportion', async () => {
    await clickTab('long.md');
    await activeIs('long.md');
    await waitFor(app, () => document.getElementById('split-content').querySelectorAll('h2').length === 20);
    const fractions = (from, to) => app.execAsync((a, b, done) => {
      const source = document.getElementById(a);
      const target = document.getElementById(b);
      source.scrollTop = (source.scrollHeight - source.clientHeight) / 2;
      // The sync answers the scroll event, which comes with the next frame.
      setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(() => done({
        source: source.scrollTop / (source.scrollHeight - source.clientHeight),
        target: target.scrollTop / (target.scrollHeight - target.clientHeight),
        numbers: document.getElementById('line-numbers').scrollTop === document.getElementById('split-textarea').scrollTop,
      }))), 50);
    }, from, to);
    for (const [from, to] of [['split-textarea', 'split-preview'], ['split-preview', 'split-textarea']]) {
      await app.exec(() => { document.getElementById('split-textarea').scrollTop = 0; document.getElementById('split-preview').scrollTop = 0; });
      await sleep(200);
      const seen = await fractions(from, to);
      assert.ok(Math.abs(seen.source - 0.5) < 0.01, `${from} at half: ${seen.source}`);
      assert.ok(Math.abs(seen.target - seen.source) < 0.02, `${to} follows ${from}: ${JSON.stringify(seen)}`);
      assert.ok(seen.numbers, 'the line numbers follow the text');
    }
  });

  test('the divider sets the share, kept after a restart', async () => {
    const before = await app.exec(() => document.getElementById('split-editor').getBoundingClientRect().width
      / document.getElementById('split-container').getBoundingClientRect().width);
    assert.ok(Math.abs(before - 0.5) < 0.01, `starts at half: ${before}`);
    const divider = await element('split-divider');
    await app.driver.actions().move({ origin: divider }).press().move({ origin: divider, x: -250, y: 0 }).release().perform();
    const stored = Number(await waitFor(app, () => localStorage.getItem('zv-split-ratio')));
    const width = await app.exec(() => document.getElementById('split-container').getBoundingClientRect().width);
    assert.ok(Math.abs(stored - (0.5 - 250 / width)) < 0.01, `stored ${stored}`);
    // Far past the left edge it stops at a fifth.
    await app.driver.actions().move({ origin: divider }).press().move({ x: 2, y: 300, origin: 'viewport' }).release().perform();
    await waitFor(app, () => localStorage.getItem('zv-split-ratio') === '0.2');
    await app.driver.actions().move({ origin: divider }).press().move({ origin: divider, x: 250, y: 0 }).release().perform();
    const kept = Number(await waitFor(app, () => localStorage.getItem('zv-split-ratio') !== '0.2' && localStorage.getItem('zv-split-ratio')));

    // Leaving unsaved documents: the restart's close asks nothing of a program quit by the driver.
    await app.quit();
    await start();
    await ctrl('\\');
    await waitFor(app, () => document.getElementById('split-container').classList.contains('on'));
    const after = await app.exec(() => document.getElementById('split-editor').getBoundingClientRect().width
      / document.getElementById('split-container').getBoundingClientRect().width);
    assert.ok(Math.abs(after - kept) < 0.01, `after the restart ${after}, kept ${kept}`);
    await ctrl('\\');
    await waitFor(app, () => !document.getElementById('split-container').classList.contains('on'));
  });

  const wysiwyg = () => app.exec(() => ({
    editors: document.querySelectorAll('#wysiwyg-view .milkdown').length,
    html: document.querySelector('#wysiwyg-view .ProseMirror')?.innerHTML ?? '',
    outline: [...document.querySelectorAll('#toc [data-id]')].map((e) => e.textContent.trim()),
    dirtyTab: Boolean(document.querySelector('#tabs .tab.on .tab-dirty-dot')),
    count: document.getElementById('wc').textContent,
  }));
  const enterWysiwyg = async () => {
    await ctrl('e');
    await waitFor(app, () => document.querySelector('#wysiwyg-view .ProseMirror.wysiwyg-prosemirror[contenteditable="true"]'));
  };
  const toastShows = (text) => waitFor(app, (t) => {
    const toast = document.getElementById('toast');
    return toast.classList.contains('on') && toast.textContent === t;
  }, { args: [text] });

  test('WYSIWYG: entering and leaving without an edit changes nothing', async () => {
    await openAlso('plain.md');
    await enterWysiwyg();
    const look = await app.exec(() => {
      const h1 = document.querySelector('#wysiwyg-view .ProseMirror h1');
      return { font: getComputedStyle(h1).fontFamily, spell: h1.closest('.ProseMirror').getAttribute('spellcheck') };
    });
    assert.match(look.font, /Nunito/);
    assert.equal(look.spell, 'false');
    assert.equal((await wysiwyg()).editors, 1);
    await sleep(500);
    await ctrl('e');
    await waitFor(app, () => document.getElementById('wysiwyg-view').style.display === 'none');
    await sleep(500);
    assert.equal((await wysiwyg()).dirtyTab, false);
    assert.equal(readFileSync(path('plain.md'), 'utf8'), FILES['plain.md']);
    // No write, so no word of one (the toast may still say the file was opened).
    assert.ok(!['已保存', '自动保存失败'].includes(await app.exec(() => document.getElementById('toast').textContent)));
  });

  test('WYSIWYG: a typed heading and list item reach the outline and the marker; leaving writes the file', async () => {
    await openAlso('rich.md');
    await enterWysiwyg();
    // Twice in a row (enter, leave, enter) still leaves one editor.
    await ctrl('e');
    await enterWysiwyg();
    assert.equal((await wysiwyg()).editors, 1);
    const editable = await app.driver.findElement(By.css('#wysiwyg-view .ProseMirror p'));
    // The editable element takes the keys, not the paragraph clicked into.
    await editable.click();
    await app.driver.actions().sendKeys(Key.END, Key.ENTER, '## Typed heading', Key.ENTER, '- first item').perform();
    await waitFor(app, () => [...document.querySelectorAll('#toc [data-id]')].some((e) => e.textContent.trim() === 'Typed heading'));
    const now = await wysiwyg();
    assert.ok(now.dirtyTab);
    await app.screenshot('editing-wysiwyg');
    assert.match(now.html, /<h2[^>]*>Typed heading<\/h2>/);
    assert.match(now.html, /<li[^>]*>.*first item/s);
    // Typed right before leaving: taken back too, though the editor has not reported it yet.
    await app.driver.actions().sendKeys(' last').perform();
    await ctrl('e');
    await toastShows('已保存');
    const written = readFileSync(path('rich.md'), 'utf8');
    assert.match(written, /^# Rich\n\nA paragraph\.\n\n## Typed heading\n\n[-*] first item last\n*$/);
    assert.equal(await app.exec(() => document.querySelector('#content article h2')?.textContent), 'Typed heading');
    assert.equal((await wysiwyg()).dirtyTab, false);
  });

  test('WYSIWYG: switching tabs right after typing keeps the text with its document', async () => {
    await enterWysiwyg();
    const editable = await app.driver.findElement(By.css('#wysiwyg-view .ProseMirror h1'));
    await editable.click();
    await app.driver.actions().sendKeys(Key.END, ' Switched').perform();
    await clickTab('plain.md');
    await activeIs('plain.md');
    await sleep(1000);
    const state = await app.exec(() => ({
      mode: document.getElementById('wysiwyg-view').style.display,
      content: document.getElementById('content').innerText,
      editors: document.querySelectorAll('#wysiwyg-view .milkdown').length,
      dirty: Boolean(document.querySelector('#tabs .tab.on .tab-dirty-dot')),
    }));
    assert.equal(state.editors, 0);
    assert.ok(state.content.startsWith('Plain'), state.content);
    assert.ok(!state.content.includes('Switched'));
    await clickTab('rich.md');
    await waitFor(app, () => document.querySelector('#content article h1')?.textContent === 'Rich Switched');
  });

  // The editor marks task items with data attributes and draws no box: the page draws it,
  // empty for an open task and filled with the accent for a done one, in either theme.
  test('WYSIWYG: task items show an empty or a ticked box in the theme\'s colours', async () => {
    await openAlso('tasks.md');
    await enterWysiwyg();
    const original = await app.exec(() => document.documentElement.getAttribute('data-theme'));
    const seen = {};
    try {
      for (const theme of ['dark', 'light']) {
        const look = await app.exec((t) => {
          document.documentElement.setAttribute('data-theme', t);
          const colour = (value) => {
            const probe = document.createElement('span');
            probe.style.color = value;
            document.body.append(probe);
            const answer = getComputedStyle(probe).color;
            probe.remove();
            return answer;
          };
          const item = (checked) => {
            const li = document.querySelector(`#wysiwyg-view li[data-item-type="task"][data-checked="${checked}"]`);
            const box = getComputedStyle(li, '::before');
            return {
              text: li.textContent,
              listStyle: getComputedStyle(li).listStyleType,
              box: box.content !== 'none' && box.width === '16px' && box.height === '16px',
              fill: box.backgroundColor,
              tick: getComputedStyle(li, '::after').content !== 'none',
            };
          };
          return { accent: colour('var(--accent)'), ground: colour('var(--bg)'), open: item(false), done: item(true) };
        }, theme);
        await app.screenshot(`editing-wysiwyg-tasks-${theme}`);
        assert.equal(look.open.text, 'open task');
        assert.equal(look.done.text, 'done task');
        for (const task of [look.open, look.done]) {
          assert.equal(task.listStyle, 'none', theme);
          assert.ok(task.box, `${theme}: a 16px box`);
        }
        assert.equal(look.open.fill, look.ground, `${theme}: an open task's box is empty`);
        assert.equal(look.open.tick, false, theme);
        assert.equal(look.done.fill, look.accent, `${theme}: a done task's box is filled`);
        assert.equal(look.done.tick, true, theme);
        seen[theme] = look.accent;
      }
      assert.notEqual(seen.dark, seen.light);
    } finally {
      await app.exec((t) => (t === null ? document.documentElement.removeAttribute('data-theme') : document.documentElement.setAttribute('data-theme', t)), original);
    }
    await ctrl('e');
    await waitFor(app, () => document.getElementById('wysiwyg-view').style.display === 'none');
    assert.equal(readFileSync(path('tasks.md'), 'utf8'), FILES['tasks.md']);
  });

  test('split view: Ctrl+S right after typing writes the typed text', async () => {
    writeFileSync(path('quick.md'), '# Quick\n');
    await openAlso('quick.md');
    await ctrl('\\');
    await waitFor(app, () => document.activeElement === document.getElementById('split-textarea')
      && document.getElementById('split-textarea').value === '# Quick\n');
    const area = await element('split-textarea');
    // Saved before the preview's pause is over.
    await app.exec(() => {
      const text = document.getElementById('split-textarea');
      text.setSelectionRange(text.value.length, text.value.length);
    });
    await area.sendKeys('QQ');
    await ctrl('s');
    await toastShows('文件已保存');
    assert.equal(readFileSync(path('quick.md'), 'utf8'), '# Quick\nQQ');
    await sleep(700);
    const now = await split();
    assert.equal(now.text, '# Quick\nQQ');
    assert.ok(!now.dirtyTab, 'the unsaved marker does not come back after the pause');
    assert.ok(now.saveDisabled);
    await ctrl('\\');
    await waitFor(app, () => !document.getElementById('split-container').classList.contains('on'));
  });
});
