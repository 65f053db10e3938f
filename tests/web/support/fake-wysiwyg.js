// A stand-in for the WYSIWYG editor library (jsdom cannot run the real one). Like the real
// library it writes Markdown its own way (here: no blank lines at the end, one line feed)
// and reports each change with the whole document.
export function normalise(text) {
  return `${text.replace(/\n+$/, '')}\n`;
}

// fail: building throws it. destroyFails: destroy throws after removing the editor.
// destroyGate: a promise each destroy waits for, so a test can hold a destroy under way.
export function fakeLibrary(document, { fail = null, destroyFails = false, destroyGate = null } = {}) {
  const library = { built: [], destroyed: 0 };
  library.load = async () => async ({ root, text, onMarkdown }) => {
    if (fail) throw fail;
    const column = document.createElement('div');
    column.className = 'milkdown';
    root.append(column);
    let current = normalise(text);
    const show = () => {
      column.innerHTML = current.split('\n').filter((l) => l.startsWith('# '))
        .map((l) => `<h1 id="${l.slice(2)}">${l.slice(2)}</h1>`).join('');
    };
    show();
    const handle = {
      markdown: () => current,
      column: () => column,
      async destroy() {
        library.destroyed += 1;
        if (destroyGate) await destroyGate;
        column.remove();
        if (destroyFails) throw new Error('destroy failed');
      },
      // A change the library has reported...
      type(markdown) { current = markdown; show(); onMarkdown(markdown); },
      // ...and one it has not reported yet.
      typeQuietly(markdown) { current = markdown; },
      report: onMarkdown,
    };
    library.built.push(handle);
    return handle;
  };
  return library;
}
