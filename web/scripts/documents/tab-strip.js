// The tab strip in the title bar, the all-files dropdown and the footer's encoding label,
// all redrawn from the document list.
import { appState } from '../shell/state.js';
import { byId, escapeHtml } from '../shell/helpers.js';
import { activeDocument, idFromAttribute } from './records.js';

const WHEEL_STEP = 60;
// Sub-pixel layouts leave a little slack at the strip's right end.
const SCROLL_SLACK = 2;

// What a click on a tab or its cross does. Switching and closing build on this strip, so
// they are handed in at set-up (setupTabStrip) rather than imported.
const tabActions = {
  onSwitch: () => {},
  onClose: () => {},
};

function tabMarkup(doc) {
  const on = doc.id === appState.active ? ' on' : '';
  const dot = doc.dirty ? '<span class="tab-dirty-dot"></span>' : '';
  return `<button class="tab${on}" data-id="${doc.id}" title="${escapeHtml(doc.path || '')}">` +
    `${dot}<span>${escapeHtml(doc.name)}</span><span class="tc" data-c="${doc.id}">✕</span></button>`;
}

function dropdownItemMarkup(doc) {
  const on = doc.id === appState.active ? ' on' : '';
  return `<button class="tab-dd-item${on}" data-id="${doc.id}"><span class="dd-dot"></span>` +
    `<span class="dd-name">${escapeHtml(doc.name)}</span><span class="dd-close" data-c="${doc.id}">✕</span></button>`;
}

function onTabClick(event) {
  const cross = event.target.closest('.tc');
  if (cross) tabActions.onClose(idFromAttribute(cross.dataset.c), event);
  else tabActions.onSwitch(idFromAttribute(event.currentTarget.dataset.id));
}

function onDropdownItemClick(event) {
  const cross = event.target.closest('.dd-close');
  if (cross) {
    tabActions.onClose(idFromAttribute(cross.dataset.c), event);
    return;
  }
  tabActions.onSwitch(idFromAttribute(event.currentTarget.dataset.id));
  byId('tab-dropdown')?.classList.remove('on');
}

export function updateTabScrollState() {
  const tabs = byId('tabs');
  if (!tabs) return;
  const overflowing = tabs.scrollWidth > tabs.clientWidth + SCROLL_SLACK;
  const atEnd = tabs.scrollLeft + tabs.clientWidth >= tabs.scrollWidth - SCROLL_SLACK;
  tabs.classList.toggle('scrollable', overflowing && !atEnd);
}

export function updateFooterEncoding() {
  const label = byId('footer-encoding');
  if (!label) return;
  const doc = activeDocument();
  label.textContent = doc ? (doc.encoding || 'utf-8').toUpperCase() : '';
}

export function renderTabDropdown() {
  const list = byId('tab-dd-list');
  if (!list) return;
  list.innerHTML = appState.files.map(dropdownItemMarkup).join('');
  for (const item of list.querySelectorAll('.tab-dd-item')) item.addEventListener('click', onDropdownItemClick);
}

export function renderTabs() {
  const tabs = byId('tabs');
  if (tabs) {
    tabs.innerHTML = appState.files.map(tabMarkup).join('');
    for (const tab of tabs.querySelectorAll('.tab')) tab.addEventListener('click', onTabClick);
  }
  const hasDocuments = appState.files.length > 0;
  const menuButton = byId('tab-menu-btn');
  if (menuButton) menuButton.style.display = hasDocuments ? '' : 'none';
  byId('app-name')?.classList.toggle('hidden', hasDocuments);

  requestAnimationFrame(() => {
    const current = byId('tabs')?.querySelector('.tab.on');
    if (current) current.scrollIntoView({ behavior: 'smooth', block: 'nearest', inline: 'nearest' });
    updateTabScrollState();
  });

  renderTabDropdown();
  updateFooterEncoding();
}

function toggleTabDropdown() {
  const dropdown = byId('tab-dropdown');
  const button = byId('tab-menu-btn');
  if (dropdown.classList.contains('on')) {
    dropdown.classList.remove('on');
    return;
  }
  renderTabs();
  // Right edges line up with the button's.
  const rect = button.getBoundingClientRect();
  dropdown.style.top = `${rect.bottom + 4}px`;
  dropdown.style.left = 'auto';
  dropdown.style.right = `${window.innerWidth - rect.right}px`;
  dropdown.classList.add('on');
}

// onSwitch(id) shows a document; onClose(id, event) closes one, the event being the click
// on its cross.
export function setupTabStrip({ onSwitch, onClose }) {
  tabActions.onSwitch = onSwitch;
  tabActions.onClose = onClose;
  byId('tab-menu-btn').addEventListener('click', toggleTabDropdown);
  document.addEventListener('click', (event) => {
    const dropdown = byId('tab-dropdown');
    if (!dropdown.classList.contains('on')) return;
    if (dropdown.contains(event.target) || byId('tab-menu-btn').contains(event.target)) return;
    dropdown.classList.remove('on');
  });
  const tabs = byId('tabs');
  // Not passive: the page itself must not scroll.
  tabs.addEventListener('wheel', (event) => {
    event.preventDefault();
    tabs.scrollLeft += event.deltaY > 0 ? WHEEL_STEP : -WHEEL_STEP;
  }, { passive: false });
  tabs.addEventListener('scroll', updateTabScrollState);
  updateTabScrollState();
}
