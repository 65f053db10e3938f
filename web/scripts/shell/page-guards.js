// Page-wide guards: the Copy buttons of code blocks, web links routed to the system
// browser, no native context menu, and a leave-page question while work is unsaved.
import { appState } from './state.js';
import { bridgeMember } from './bridge.js';
import { elementOf } from './helpers.js';

const WEB_ADDRESS = /^https?:\/\//i;
const COPIED_MS = 1500;

// The two button texts are fixed English in every locale.
export function CCC(button) {
  const pre = button.closest('pre');
  const code = pre && pre.querySelector('code');
  if (!code) return;
  let writing;
  try {
    writing = navigator.clipboard.writeText(code.textContent);
  } catch {
    return;
  }
  Promise.resolve(writing).then(() => {
    button.textContent = 'Copied!';
    setTimeout(() => { button.textContent = 'Copy'; }, COPIED_MS);
  }, () => {});
}

// The rendered code blocks carry no script of their own, so one listener serves them all.
export function installCopyHandler() {
  document.addEventListener('click', (event) => {
    const button = elementOf(event.target)?.closest('button');
    const header = button && button.closest('.code-hdr');
    if (header && header.closest('pre')) CCC(button);
  });
}

export function openExternal(url) {
  if (typeof url !== 'string' || !WEB_ADDRESS.test(url)) return;
  const shell = bridgeMember('shell');
  if (shell && typeof shell.open === 'function') {
    try {
      Promise.resolve(shell.open(url)).catch(() => {});
    } catch {
      // A failing shell open is not reported.
    }
    return;
  }
  // The opened page gets no handle back to this one.
  window.open(url, '_blank', 'noopener,noreferrer');
}

// Resolved the way the web view would follow it, so that blanks, tabs or a missing
// "//" in the attribute cannot slip a web address past the guard.
function resolvedAddress(link) {
  const raw = link.getAttribute('href') ?? link.getAttribute('xlink:href');
  if (raw === null) return null;
  try {
    return new URL(raw, link.ownerDocument.baseURI);
  } catch {
    return null;
  }
}

function isWebAddress(address) {
  return (address.protocol === 'http:' || address.protocol === 'https:') &&
    address.origin !== window.location.origin;
}

export function handleLinkClick(event) {
  const link = elementOf(event.target)?.closest('a');
  // The shell's own link opener has already sent new-window links to the browser.
  if (!link || event.defaultPrevented) return;
  const address = resolvedAddress(link);
  if (!address) return;
  if (isWebAddress(address)) {
    event.preventDefault();
    event.stopPropagation();
    openExternal(address.href);
  } else if (address.protocol === 'javascript:' || leavesThePage(address)) {
    // A document's relative link ("chapter2.md") would load another address in
    // place of the page and drop every open tab.
    event.preventDefault();
  }
}

// Anything on the page's own server but a jump inside this page. (Compared by
// scheme and host: URL gives the application's own scheme an opaque origin.)
function leavesThePage(address) {
  const here = new URL(window.location.href);
  if (address.protocol !== here.protocol || address.host !== here.host) return false;
  const jump = address.hash !== '' || address.href.endsWith('#');
  return address.pathname !== here.pathname || address.search !== here.search || !jump;
}

export function installLinkGuard() {
  document.addEventListener('click', handleLinkClick);
  // Forms inside a document would submit by loading a new page.
  document.addEventListener('submit', (event) => event.preventDefault());
}

// Also in the text areas and editors; the tab strip opens the page's own menu.
export function installContextMenuGuard() {
  document.addEventListener('contextmenu', (event) => event.preventDefault());
}

// With unsaved work, the web view asks its standard leave-page question first.
export function installLeavePageGuard() {
  window.addEventListener('beforeunload', (event) => {
    if (!appState.files.some((file) => file.dirty)) return;
    event.preventDefault();
    event.returnValue = '';
  });
}

export function installPageGuards() {
  installLinkGuard();
  installContextMenuGuard();
  installLeavePageGuard();
}
