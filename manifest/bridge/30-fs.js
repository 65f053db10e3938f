// File-system facility. Its scope admits no path: pages read and write files only
// through the application's own commands.
(function () {
  'use strict';
  var bridge = window.__QUIRN__;
  if (!bridge || bridge.fs) return;
  var invoke = bridge.core.invoke;
  function call(command) {
    return function (path, options) { return invoke('plugin:fs|' + command, { path: String(path), options: options || {} }); };
  }
  Object.defineProperty(bridge, 'fs', {
    enumerable: true,
    value: Object.freeze({
      readDir: call('read_dir'),
      readFile: call('read_file'),
      readTextFile: call('read_text_file'),
      exists: call('exists'),
      mkdir: call('mkdir'),
      remove: call('remove'),
      writeFile: call('write_file'),
    }),
  });
})();
