// The floating search bar: finds a literal text, case-insensitively, in the rendered
// document, marks every occurrence and steps through them with wrap-around.
import { appState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { highlightMatches } from './highlight-matches.js';
import { releasePartOf } from './held-parts.js';
import { beforeJumpTo } from './formulas-near-screen.js';

const REGEX_SPECIALS = /[.*+?^${}()|[\]\\]/g;

export function literalPattern(query) {
  return new RegExp(query.replace(REGEX_SPECIALS, '\\$&'), 'gi');
}

export function clearSearchMarks() {
  document.querySelectorAll('mark.s').forEach((mark) => mark.replaceWith(mark.textContent));
  byId('content')?.normalize();
}

// The marks belong to an article that is gone; holding them would keep it in memory.
export function forgetSearchMarks() {
  appState.sm = [];
  appState.si = -1;
  byId('scc').textContent = '0/0';
}

export function resetSearch() {
  clearSearchMarks();
  appState.sm = [];
  appState.si = -1;
  byId('si').value = '';
  byId('scc').textContent = '0/0';
}

export function showCurrentMatch() {
  appState.sm.forEach((mark, i) => mark.classList.toggle('cur', i === appState.si));
  const current = appState.sm[appState.si];
  if (current) {
    releasePartOf(current);
    beforeJumpTo(current);
    current.scrollIntoView({ behavior: 'smooth', block: 'center' });
  }
  byId('scc').textContent = `${appState.si + 1}/${appState.sm.length}`;
}

export function stepMatch(direction) {
  const count = appState.sm.length;
  if (count === 0) return;
  appState.si = (appState.si + direction + count) % count;
  showCurrentMatch();
}

export function runSearch() {
  const query = byId('si').value.trim();
  if (query === '') {
    resetSearch();
    return;
  }
  clearSearchMarks();
  const content = byId('content');
  if (!content.innerHTML) return;
  highlightMatches(content, literalPattern(query));
  appState.sm = [...content.querySelectorAll('mark.s')];
  appState.si = appState.sm.length ? 0 : -1;
  byId('scc').textContent = appState.sm.length ? `1/${appState.sm.length}` : '0/0';
  if (appState.sm.length) showCurrentMatch();
}

export function toggleSearch() {
  const bar = byId('search-bar');
  if (bar.classList.contains('on')) {
    bar.classList.remove('on');
    resetSearch();
    byId('tsb').classList.remove('on');
  } else {
    bar.classList.add('on');
    byId('si').focus();
    byId('tsb').classList.add('on');
  }
}

function onSearchKey(event) {
  if (event.key !== 'Enter') return;
  event.preventDefault();
  stepMatch(event.shiftKey ? -1 : 1);
}

// Start-up: the toolbar button, the bar's field and buttons.
export function setupSearch() {
  byId('tsb').addEventListener('click', toggleSearch);
  byId('scl').addEventListener('click', toggleSearch);
  const input = byId('si');
  input.addEventListener('input', runSearch);
  input.addEventListener('keydown', onSearchKey);
  byId('spv').addEventListener('click', () => stepMatch(-1));
  byId('snx').addEventListener('click', () => stepMatch(1));
}
