// The page's two colour themes (dark, light) and the code-theme stylesheet. The theme is
// stored under zv-t; the root's data-theme attribute switches the style variables.
import { appState, writeStoredKey } from '../shell/state.js';
import { byId } from '../shell/helpers.js';

// The code themes the program packages; each is served from its own origin as
// /lib/hljs/<name>.min.css, so code is coloured without a network.
export const CODE_THEMES = ['github-dark', 'github', 'monokai', 'nord', 'one-dark'];

const MOON_ICON = '<svg viewBox="0 0 24 24"><path d="M21 12.79A9 9 0 1 1 11.21 3 7 7 0 0 0 21 12.79z"/></svg>';
// A circle of radius 5 with eight rays reaching from 9 to 11 units from the centre.
const SUN_ICON = '<svg viewBox="0 0 24 24"><circle cx="12" cy="12" r="5"/>'
  + '<path d="M12 1v2M12 21v2M1 12h2M21 12h2M4.22 4.22l1.42 1.42M18.36 18.36l1.42 1.42'
  + 'M4.22 19.78l1.42-1.42M18.36 5.64l1.42-1.42"/></svg>';

// Anything but "light" (a stored text the program never wrote) looks and acts as dark.
const isLight = (theme) => theme === 'light';

export function setCodeThemeStylesheet(name) {
  const link = byId('hljs-theme');
  // Only a packaged theme: any other name would fetch a file that is not there.
  if (!link || !CODE_THEMES.includes(name)) return;
  link.setAttribute('href', `/lib/hljs/${name}.min.css`);
}

// The code theme that suits the page theme; the toolbar and start-up use it whatever the
// code-theme setting holds.
function followPageTheme(theme) {
  setCodeThemeStylesheet(isLight(theme) ? 'github' : 'github-dark');
}

export function showThemeIcon(theme) {
  const button = byId('thb');
  if (button) button.innerHTML = isLight(theme) ? SUN_ICON : MOON_ICON;
}

function setPageTheme(theme) {
  appState.theme = theme;
  document.documentElement.setAttribute('data-theme', theme);
  writeStoredKey('zv-t', theme);
  showThemeIcon(theme);
}

// The toolbar's theme button.
export function toggleTheme() {
  const theme = appState.theme === 'dark' ? 'light' : 'dark';
  setPageTheme(theme);
  followPageTheme(theme);
}

// The settings dialog's theme picker: the code-theme stylesheet stays as it is.
export function chooseTheme(theme) {
  if (theme !== 'dark' && theme !== 'light') return;
  setPageTheme(theme);
}

// At start-up the stored code theme is not applied: the stylesheet follows the page theme.
export function applyStartupTheme() {
  document.documentElement.setAttribute('data-theme', appState.theme);
  followPageTheme(appState.theme);
  showThemeIcon(appState.theme);
}
