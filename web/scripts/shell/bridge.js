// The page's one road to the host. The mode is decided once, while the scripts are
// evaluated: with the host's bridge object the page runs in desktop mode; without it
// (a plain browser during development) it falls back to what a browser can do.

const BRIDGE_MISSING_NOTICE = 'Quirn host bridge missing: using browser fallbacks';

function requireFunction(member, name) {
  const fn = member[name];
  if (typeof fn !== 'function') throw new TypeError(`bridge function ${name} missing`);
  return fn;
}

// Filters become the picker's accept list: every extension of every filter, in order.
function acceptList(filters) {
  return filters.flatMap((filter) => (filter.extensions || []).map((ext) => `.${ext}`)).join(',');
}

function makeBrowserOpenDialog(win) {
  return (options) => new Promise((resolve) => {
    const { multiple, directory, filters } = options || {};
    const input = win.document.createElement('input');
    input.type = 'file';
    // Not given: the picker still allows several files, but only the first is answered.
    input.multiple = multiple === undefined ? true : Boolean(multiple);
    if (directory) input.setAttribute('webkitdirectory', '');
    if (filters) input.accept = acceptList(filters);
    input.addEventListener('change', () => {
      const files = Array.from(input.files || []);
      if (directory) resolve(files.length ? files : null);
      else if (multiple) resolve(files);
      else resolve(files[0] || null);
    });
    // Browsers that report no cancel leave the promise pending; no caller waits on it.
    input.addEventListener('cancel', () => resolve(null));
    input.click();
  });
}

const BROWSER_COMMAND_ERRORS = {
  read_file: 'File reading not available in browser mode',
  read_dir: 'Directory reading not available in browser mode',
};

export function makeBrowserFallbacks(win) {
  const nothing = async () => {};
  return {
    invokeCommand: async (command) => ({
      error: BROWSER_COMMAND_ERRORS[command] || 'Command not available in browser mode',
    }),
    currentWindow: {
      minimize: nothing,
      maximize: nothing,
      unmaximize: nothing,
      isMaximized: async () => false,
      close: async () => { win.close(); },
      onResized: async () => () => {},
    },
    openDialog: makeBrowserOpenDialog(win),
    saveDialog: async (options) => (options && options.defaultPath) || 'untitled',
  };
}

// Any member missing (so that a look-up fails) means browser mode in full.
export function decideBridge(win, notify = (text) => console.warn(text)) {
  try {
    const host = win.__QUIRN__;
    if (!host) throw new Error('no bridge object');
    const { core, window: windowMember, dialog, fs } = host;
    const invoke = requireFunction(core, 'invoke');
    const handle = requireFunction(windowMember, 'getCurrentWindow').call(windowMember);
    if (!handle) throw new Error('no current window');
    const open = requireFunction(dialog, 'open');
    const save = requireFunction(dialog, 'save');
    // Looked up only, never called: desktop mode needs the member to exist.
    void fs.readDir;
    void fs.readFile;
    return {
      isDesktop: true,
      invokeCommand: (command, args = {}) => invoke.call(core, command, args),
      currentWindow: handle,
      openDialog: (options) => open.call(dialog, options),
      saveDialog: (options) => save.call(dialog, options),
    };
  } catch {
    notify(BRIDGE_MISSING_NOTICE);
    return { isDesktop: false, ...makeBrowserFallbacks(win) };
  }
}

const decided = decideBridge(globalThis.window);

export const { isDesktop, invokeCommand, currentWindow, openDialog, saveDialog } = decided;

// Other members are reached where they are used; a missing one disables only that use.
export function bridgeMember(name) {
  if (!isDesktop) return null;
  const host = globalThis.window.__QUIRN__;
  return (host && host[name]) || null;
}
