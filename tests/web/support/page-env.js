// The real main page (web/index.html) in jsdom, with the globals the page's modules expect,
// and optionally a fake host bridge. Must run before the page's modules are imported:
// the bridge decides between desktop and browser mode when it is first evaluated.
import { readFileSync } from 'node:fs';
import { JSDOM } from 'jsdom';

const INDEX_HTML = readFileSync(new URL('../../../web/index.html', import.meta.url), 'utf8');

// A host that answers commands and dialogs from handlers the test sets, and keeps a log.
export function createFakeHost() {
  const calls = [];
  const listeners = {};
  const host = {
    calls,
    listeners,
    commands: {},
    openAnswer: async () => null,
    saveAnswer: async () => null,
    commandCalls: (name) => calls.filter((c) => c.kind === 'command' && c.name === name).map((c) => c.args),
    bridge: {
      core: {
        invoke: async (name, args = {}) => {
          calls.push({ kind: 'command', name, args });
          const handler = host.commands[name];
          if (!handler) throw `unexpected command ${name}`;
          return handler(args);
        },
      },
      window: {
        getCurrentWindow: () => ({
          label: 'main',
          minimize: async () => {},
          maximize: async () => {},
          unmaximize: async () => {},
          isMaximized: async () => false,
          close: async () => { calls.push({ kind: 'close' }); },
          onResized: async () => () => {},
        }),
      },
      dialog: {
        open: (options) => {
          calls.push({ kind: 'open-dialog', options });
          return host.openAnswer(options);
        },
        save: (options) => {
          calls.push({ kind: 'save-dialog', options });
          return host.saveAnswer(options);
        },
      },
      fs: {},
      event: {
        listen: async (name, handler) => {
          listeners[name] = handler;
          return () => { delete listeners[name]; };
        },
      },
    },
  };
  return host;
}

// Resolves once the page has asked the host for its start-up file, which set-up schedules a
// little after it ends; tests wait for it so that the ask cannot land in the middle of one.
export function startupAsked(host, answer = () => ({ file_path: null })) {
  return new Promise((resolve) => {
    host.commands.get_startup_args = (args) => {
      resolve();
      return answer(args);
    };
  });
}

// host: a fake host for desktop mode; none for browser mode.
export function installPage({ host } = {}) {
  const dom = new JSDOM(INDEX_HTML, { pretendToBeVisual: true, url: 'quirn://localhost/index.html' });
  const { window } = dom;
  const frames = [];
  const objectUrls = [];

  window.Element.prototype.scrollIntoView = function scrollIntoView() {};
  window.URL.createObjectURL = (blob) => {
    objectUrls.push(blob);
    return `blob:quirn/${objectUrls.length}`;
  };
  window.URL.revokeObjectURL = () => {};
  if (host) window.__QUIRN__ = host.bridge;

  class FakeIntersectionObserver {
    observe() {}
    disconnect() {}
  }

  Object.assign(globalThis, {
    window,
    document: window.document,
    Element: window.Element,
    IntersectionObserver: FakeIntersectionObserver,
    requestAnimationFrame: (callback) => frames.push(callback),
  });
  globalThis.URL.createObjectURL = window.URL.createObjectURL;
  globalThis.URL.revokeObjectURL = window.URL.revokeObjectURL;

  const byId = (id) => window.document.getElementById(id);
  return {
    window,
    document: window.document,
    byId,
    objectUrls,
    runFrames() {
      frames.splice(0).forEach((callback) => callback(0));
    },
    // Lets pending promise reactions and zero-delay timers run.
    settle: () => new Promise((resolve) => setTimeout(resolve, 0)).then(() => new Promise((r) => setTimeout(r, 0))),
    click(target, init = {}) {
      const element = typeof target === 'string' ? byId(target) : target;
      element.dispatchEvent(new window.MouseEvent('click', { bubbles: true, cancelable: true, ...init }));
    },
    key(init) {
      const event = new window.KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
      window.document.dispatchEvent(event);
      return event;
    },
    type(id, value) {
      const area = byId(id);
      area.value = value;
      area.dispatchEvent(new window.Event('input', { bubbles: true }));
    },
    // The confirm dialog's answer, once it shows.
    answerConfirm(ok) {
      if (!byId('confirm-overlay').classList.contains('on')) throw new Error('no confirmation shown');
      const message = byId('confirm-msg-text').textContent;
      byId(ok ? 'confirm-ok' : 'confirm-cancel').click();
      return message;
    },
    confirmShown: () => byId('confirm-overlay').classList.contains('on'),
    toast: () => (byId('toast').classList.contains('on') ? byId('toast').textContent : null),
    tabs: () => [...byId('tabs').querySelectorAll('.tab')].map((tab) => ({
      name: tab.children[tab.children.length - 2].textContent,
      on: tab.classList.contains('on'),
      dirty: Boolean(tab.querySelector('.tab-dirty-dot')),
    })),
  };
}
