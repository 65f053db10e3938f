// The real main page in jsdom for the shell's tests, with the globals its modules use.
// Must run before those modules are imported: the bridge decides its mode when it is
// first evaluated. `bridge` becomes window.__QUIRN__ (desktop mode); without it the page
// runs in browser mode.
import { readFileSync } from 'node:fs';
import { mock } from 'node:test';
import { JSDOM } from 'jsdom';

export const INDEX_HTML = readFileSync(new URL('../../../web/index.html', import.meta.url), 'utf8');
const LAYOUT_CSS = readFileSync(new URL('../../../web/styles/layout.css', import.meta.url), 'utf8');

export function installShellPage({ bridge, url = 'quirn://localhost/index.html', storage = {} } = {}) {
  const dom = new JSDOM(INDEX_HTML, { url, pretendToBeVisual: true });
  const { window } = dom;
  // The title bar's drag region comes from the page's own styles.
  const style = window.document.createElement('style');
  style.textContent = LAYOUT_CSS;
  window.document.head.append(style);
  if (bridge) window.__QUIRN__ = bridge;
  // jsdom gives pages of an opaque origin (the custom scheme) no storage at all.
  let pageStorage = null;
  try {
    pageStorage = window.localStorage;
  } catch {
    pageStorage = null;
  }
  for (const [key, value] of Object.entries(storage)) pageStorage.setItem(key, value);

  const clipboard = { written: [], refuse: false };
  Object.defineProperty(window.navigator, 'clipboard', {
    configurable: true,
    value: {
      writeText: async (text) => {
        if (clipboard.refuse) throw new window.DOMException('denied', 'NotAllowedError');
        clipboard.written.push(text);
      },
    },
  });

  Object.assign(globalThis, {
    window,
    document: window.document,
    Element: window.Element,
    localStorage: pageStorage,
  });
  Object.defineProperty(globalThis, 'navigator', { configurable: true, value: window.navigator });

  const byId = (id) => window.document.getElementById(id);
  return {
    window,
    document: window.document,
    byId,
    clipboard,
    click(target, init = {}) {
      const element = typeof target === 'string' ? byId(target) : target;
      const event = new window.MouseEvent('click', { bubbles: true, cancelable: true, ...init });
      element.dispatchEvent(event);
      return event;
    },
    dblclick(target) {
      const element = typeof target === 'string' ? byId(target) : target;
      element.dispatchEvent(new window.MouseEvent('dblclick', { bubbles: true, cancelable: true, detail: 2 }));
    },
    key(init) {
      const event = new window.KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
      window.document.dispatchEvent(event);
      return event;
    },
  };
}

// A fake host bridge whose window operations are logged; `maximized` is its state.
export function createFakeBridge() {
  const log = [];
  const state = { maximized: false, failIsMaximized: false, resizeCallbacks: [] };
  const handle = {
    label: 'main',
    minimize: async () => { log.push('minimize'); },
    maximize: async () => { log.push('maximize'); state.maximized = true; },
    unmaximize: async () => { log.push('unmaximize'); state.maximized = false; },
    isMaximized: async () => {
      if (state.failIsMaximized) throw 'refused';
      return state.maximized;
    },
    close: async () => { log.push('close'); },
    onResized: async (callback) => {
      state.resizeCallbacks.push(callback);
      return () => {};
    },
  };
  const bridge = {
    core: { invoke: async (command, args) => { log.push(['invoke', command, args]); return { command, args }; } },
    window: { getCurrentWindow: () => handle },
    dialog: {
      open: async (options) => { log.push(['open', options]); return ['/tmp/a.md']; },
      save: async (options) => { log.push(['save', options]); return '/tmp/b.md'; },
    },
    fs: {},
    shell: { open: async (url) => { log.push(['shell.open', url]); } },
  };
  return { bridge, handle, log, state };
}

// Node 18.19 takes a list of timer names, later versions an options record.
export function useFakeTimers() {
  try {
    mock.timers.enable({ apis: ['setTimeout'] });
  } catch {
    mock.timers.enable(['setTimeout']);
  }
  return mock.timers;
}

// Lets every pending promise reaction run; timers stay where they are.
export function flushPromises() {
  return new Promise((resolve) => setImmediate(resolve));
}
