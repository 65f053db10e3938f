// The settings dialog: shows the settings record, writes every change to its storage key
// at once and applies it where it has an effect. Opened from the user menu.
import { appState, writeStoredKey } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { changeLocale } from './i18n.js';
import { setupUserMenu } from './user-menu.js';
import { chooseTheme, setCodeThemeStylesheet } from './theme.js';
import {
  applyCodeFont, applyContentFont, applyContentFontSize, applyContentWidth, applyLineNumbers, applyShowToc,
} from './appearance.js';

// Every control with its record field and storage key. `integer` selects hold numbers in
// the record; `effect` runs after the record and the key have changed. Controls without an
// effect are stored only: nothing else in the page reads them.
export const SETTINGS_CONTROLS = [
  { id: 'set-auto-save', field: 'autoSave', key: 'zv-auto-save', kind: 'switch' },
  { id: 'set-save-interval', field: 'saveInterval', key: 'zv-save-interval', kind: 'integer' },
  { id: 'set-open-last', field: 'openLastFile', key: 'zv-open-last', kind: 'switch' },
  { id: 'set-encoding', field: 'encoding', key: 'zv-encoding', kind: 'text' },
  { id: 'set-font-family', field: 'fontFamily', key: 'zv-font', kind: 'text', effect: applyContentFont },
  { id: 'set-font-size', field: 'fontSize', key: 'zv-fs', kind: 'integer', effect: applyContentFontSize },
  { id: 'set-code-font', field: 'codeFont', key: 'zv-code-font', kind: 'text', effect: applyCodeFont },
  { id: 'set-code-font-size', field: 'codeFontSize', key: 'zv-code-fs', kind: 'integer' },
  { id: 'set-line-numbers', field: 'lineNumbers', key: 'zv-line-nums', kind: 'switch', effect: applyLineNumbers },
  { id: 'set-word-wrap', field: 'wordWrap', key: 'zv-word-wrap', kind: 'switch' },
  { id: 'set-hljs-theme', field: 'hljsTheme', key: 'zv-hljs', kind: 'text', effect: setCodeThemeStylesheet },
  { id: 'set-content-width', field: 'contentWidth', key: 'zv-content-w', kind: 'integer', effect: applyContentWidth },
  { id: 'set-auto-update', field: 'autoUpdate', key: 'zv-auto-update', kind: 'switch' },
  { id: 'set-show-toc', field: 'showToc', key: 'zv-show-toc', kind: 'switch', effect: applyShowToc },
  { id: 'set-locale', field: 'locale', key: 'zv-locale', kind: 'text', effect: changeLocale },
];

// The check is simulated: no request is made. Its texts are the same in every language.
const UPDATE_CHECKING_MS = 1500;
const UPDATE_RESULT_MS = 2000;
const UPDATE_TEXTS = { idle: '检查更新', checking: '检查中...', upToDate: '已是最新版本' };

export function fillSettingsForm() {
  for (const { id, field, kind } of SETTINGS_CONTROLS) {
    const control = byId(id);
    const value = appState.settings[field];
    // A stored choice that is none of the options leaves the select showing none.
    if (kind === 'switch') control.checked = value;
    else control.value = String(value);
  }
  for (const option of document.querySelectorAll('.theme-option')) {
    option.classList.toggle('active', option.dataset.theme === appState.theme);
  }
}

export function openSettings() {
  byId('settings-modal').classList.add('on');
  fillSettingsForm();
}

export function closeSettings() {
  byId('settings-modal').classList.remove('on');
}

export function showSettingsPanel(name) {
  for (const element of document.querySelectorAll('.settings-tab, .settings-panel')) {
    element.classList.toggle('on', element.dataset.panel === name);
  }
}

export function checkForUpdatesInSettings() {
  const button = byId('check-update-btn');
  button.textContent = UPDATE_TEXTS.checking;
  button.disabled = true;
  setTimeout(() => {
    button.textContent = UPDATE_TEXTS.upToDate;
    setTimeout(() => {
      button.textContent = UPDATE_TEXTS.idle;
      button.disabled = false;
    }, UPDATE_RESULT_MS);
  }, UPDATE_CHECKING_MS);
}

function recordValueOf(control, kind) {
  if (kind === 'switch') return control.checked;
  if (kind === 'integer') return Number.parseInt(control.value, 10);
  return control.value;
}

function wireControl({ id, field, key, kind, effect }) {
  const control = byId(id);
  control.addEventListener('change', () => {
    const value = recordValueOf(control, kind);
    appState.settings[field] = value;
    writeStoredKey(key, kind === 'switch' ? String(control.checked) : control.value);
    effect?.(value);
  });
}

export function setupSettings() {
  setupUserMenu({ settings: openSettings });

  const modal = byId('settings-modal');
  byId('settings-close').addEventListener('click', closeSettings);
  // Only the overlay around the box: a click inside the box keeps the dialog open.
  modal.addEventListener('click', (event) => {
    if (event.target === modal) closeSettings();
  });

  for (const tab of document.querySelectorAll('.settings-tab')) {
    tab.addEventListener('click', () => showSettingsPanel(tab.dataset.panel));
  }
  for (const option of document.querySelectorAll('.theme-option')) {
    option.addEventListener('click', () => {
      chooseTheme(option.dataset.theme);
      fillSettingsForm();
    });
  }
  SETTINGS_CONTROLS.forEach(wireControl);
  byId('check-update-btn').addEventListener('click', checkForUpdatesInSettings);
}
