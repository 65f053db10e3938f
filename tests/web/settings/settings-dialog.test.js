import { test, beforeEach, mock } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage } from '../support/shell-page.js';

// Stored before the scripts load: the record is read once, then.
const page = installShellPage({
  url: 'http://localhost/',
  storage: { 'zv-hljs': 'solarized', 'zv-content-w': '0', 'zv-word-wrap': 'true', 'zv-t': 'dark' },
});
const { appState } = await import('../../../web/scripts/shell/state.js');
const {
  setupSettings, fillSettingsForm, SETTINGS_CONTROLS,
} = await import('../../../web/scripts/settings/settings-dialog.js');
const { window, byId, click } = page;
setupSettings();

const menuOpen = () => byId('user-dropdown').classList.contains('on');
const dialogOpen = () => byId('settings-modal').classList.contains('on');
const shownPanels = () => [...document.querySelectorAll('.settings-panel.on, .settings-tab.on')]
  .map((element) => `${element.className.split(' ')[0]}:${element.dataset.panel}`);

function change(id, value) {
  const control = byId(id);
  if (control.type === 'checkbox') control.checked = value;
  else control.value = value;
  control.dispatchEvent(new window.Event('change', { bubbles: true }));
}

// What the page shows and stores outside the settings record.
function pageSnapshot() {
  return {
    storage: Object.fromEntries(Object.keys(localStorage).map((key) => [key, localStorage.getItem(key)])),
    root: document.documentElement.getAttribute('style'),
    body: document.body.getAttribute('style'),
    codeFont: byId('dynamic-code-font')?.textContent ?? null,
    codeTheme: byId('hljs-theme').getAttribute('href'),
    widths: byId('content').style.maxWidth,
    hidden: ['st-btn', 'line-numbers'].map((id) => byId(id).style.display),
  };
}

beforeEach(() => {
  byId('settings-modal').classList.remove('on');
  byId('user-dropdown').classList.remove('on');
  byId('user-btn').classList.remove('on');
});

test('the user button opens its menu under itself and closes it again', () => {
  byId('user-btn').getBoundingClientRect = () => ({ top: 5, bottom: 33, left: 900, right: 928, width: 28, height: 28 });
  click('user-btn');
  assert.ok(menuOpen());
  assert.ok(byId('user-btn').classList.contains('on'));
  const { top, right, left } = byId('user-dropdown').style;
  assert.deepEqual({ top, right, left }, { top: '37px', right: `${window.innerWidth - 928}px`, left: 'auto' });
  click('user-btn');
  assert.ok(!menuOpen());
  assert.ok(!byId('user-btn').classList.contains('on'));
});

test('the menu stays open for a click inside it beside its entry and closes for one outside', () => {
  click('user-btn');
  click('user-dropdown');
  assert.ok(menuOpen());
  click(byId('user-btn').querySelector('svg'));
  assert.ok(!menuOpen(), 'a click on the button\'s icon is the button\'s');
  click('user-btn');
  click('topbar');
  assert.ok(!menuOpen());
});

test('the menu entry closes the menu and opens the dialog, filled from the record', () => {
  click('user-btn');
  click(document.querySelector('.user-dd-item span'));
  assert.ok(!menuOpen());
  assert.ok(dialogOpen());
  assert.equal(byId('set-word-wrap').checked, true);
  assert.equal(byId('set-auto-save').checked, true);
  assert.equal(byId('set-content-width').value, '0', 'full width shown as chosen');
  assert.equal(byId('set-save-interval').value, '3');
  assert.equal(byId('set-hljs-theme').selectedIndex, -1, 'an unknown code theme shows no option');
  assert.equal(document.querySelector('.theme-option.active').dataset.theme, 'dark');
});

test('the dialog closes by its button and by the overlay, not by a click in its box', () => {
  byId('settings-modal').classList.add('on');
  click(document.querySelector('.settings-box'));
  click(document.querySelector('.settings-content'));
  assert.ok(dialogOpen());
  click('settings-modal');
  assert.ok(!dialogOpen());
  byId('settings-modal').classList.add('on');
  click('settings-close');
  assert.ok(!dialogOpen());
});

test('the side tabs show one panel, which the next opening shows again', () => {
  assert.deepEqual(shownPanels(), ['settings-tab:general', 'settings-panel:general']);
  click(document.querySelector('.settings-tab[data-panel="about"]'));
  assert.deepEqual(shownPanels(), ['settings-tab:about', 'settings-panel:about']);
  click('user-btn');
  click(document.querySelector('.user-dd-item'));
  assert.deepEqual(shownPanels(), ['settings-tab:about', 'settings-panel:about']);
  click(document.querySelector('.settings-tab[data-panel="appearance"]'));
  assert.deepEqual(shownPanels(), ['settings-tab:appearance', 'settings-panel:appearance']);
});

test('the theme picker changes theme, stored key, icon and mark, not the code theme', () => {
  const codeTheme = byId('hljs-theme').getAttribute('href');
  click(document.querySelector('.theme-option[data-theme="light"] span'));
  assert.equal(appState.theme, 'light');
  assert.equal(document.documentElement.dataset.theme, 'light');
  assert.equal(localStorage.getItem('zv-t'), 'light');
  assert.ok(byId('thb').querySelector('circle'), 'sun icon');
  assert.equal(document.querySelector('.theme-option.active').dataset.theme, 'light');
  assert.equal(byId('hljs-theme').getAttribute('href'), codeTheme);
  click(document.querySelector('.theme-option[data-theme="dark"]'));
  assert.equal(localStorage.getItem('zv-t'), 'dark');
  assert.ok(!byId('thb').querySelector('circle'), 'moon icon');
  assert.equal(document.querySelectorAll('.theme-option.active').length, 1);
});

// control, value chosen, stored text, record value, what else changes on the page.
const CONTROL_CASES = [
  ['set-auto-save', false, 'false', false, {}],
  ['set-save-interval', '10', '10', 10, {}],
  ['set-open-last', false, 'false', false, {}],
  ['set-encoding', 'gb2312', 'gb2312', 'gb2312', {}],
  ['set-font-family', 'Times New Roman', 'Times New Roman', 'Times New Roman',
    { body: 'font-family: Times New Roman, -apple-system, sans-serif;' }],
  ['set-font-size', '24', '24', 24, { root: '--content-fs: 24px;' }],
  ['set-code-font', 'Fira Code', 'Fira Code', 'Fira Code',
    { codeFont: ".prose pre code, #source-view textarea, #split-textarea, #line-numbers { font-family: 'Fira Code', monospace !important; }" }],
  ['set-code-font-size', '18', '18', 18, {}],
  ['set-line-numbers', false, 'false', false, { hidden: ['', 'none'] }],
  ['set-word-wrap', false, 'false', false, {}],
  ['set-hljs-theme', 'monokai', 'monokai', 'monokai', { codeTheme: '/lib/hljs/monokai.min.css' }],
  ['set-content-width', '900', '900', 900, { widths: '900px' }],
  ['set-content-width', '0', '0', 0, { widths: '100%' }],
  ['set-auto-update', false, 'false', false, {}],
  ['set-show-toc', false, 'false', false, { hidden: ['none', ''] }],
];

test('every control writes its field and key, and changes nothing else but its effect', () => {
  for (const [id, value, stored, recordValue, effect] of CONTROL_CASES) {
    const { field, key } = SETTINGS_CONTROLS.find((control) => control.id === id);
    // Each case starts from a page without the earlier cases' effects.
    document.documentElement.removeAttribute('style');
    document.body.removeAttribute('style');
    byId('dynamic-code-font')?.remove();
    byId('hljs-theme').setAttribute('href', '/lib/hljs/github-dark.min.css');
    byId('content').style.maxWidth = '';
    byId('st-btn').style.display = '';
    byId('line-numbers').style.display = '';
    const before = pageSnapshot();
    change(id, value);
    assert.equal(appState.settings[field], recordValue, id);
    const after = pageSnapshot();
    assert.deepEqual(after, { ...before, storage: { ...before.storage, [key]: stored }, ...effect }, id);
  }
});

test('switches turned back on store "true"', () => {
  change('set-show-toc', true);
  assert.equal(localStorage.getItem('zv-show-toc'), 'true');
  assert.equal(byId('st-btn').style.display, '');
  assert.equal(byId('st-btn').nextElementSibling.style.display, '', 'its separator with it');
});

test('the language choice is stored and reloads the page', () => {
  let reloads = 0;
  globalThis.location = { reload: () => { reloads += 1; } };
  try {
    change('set-locale', 'en-US');
  } finally {
    delete globalThis.location;
  }
  assert.equal(appState.settings.locale, 'en-US');
  assert.equal(localStorage.getItem('zv-locale'), 'en-US');
  assert.equal(reloads, 1);
});

test('a filled form shows the record as it stands', () => {
  appState.settings.fontSize = 28;
  appState.settings.autoUpdate = true;
  fillSettingsForm();
  assert.equal(byId('set-font-size').value, '28');
  assert.equal(byId('set-auto-update').checked, true);
});

test('the update check shows its fixed texts and is disabled until it is over', () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    const button = byId('check-update-btn');
    click(button);
    assert.deepEqual([button.textContent, button.disabled], ['检查中...', true]);
    mock.timers.tick(1499);
    assert.equal(button.textContent, '检查中...');
    mock.timers.tick(1);
    assert.deepEqual([button.textContent, button.disabled], ['已是最新版本', true]);
    mock.timers.tick(1999);
    assert.equal(button.disabled, true);
    mock.timers.tick(1);
    assert.deepEqual([button.textContent, button.disabled], ['检查更新', false]);
  } finally {
    mock.timers.reset();
  }
});
