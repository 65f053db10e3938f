// Opens web addresses with the desktop's default handler.
(function () {
  'use strict';
  var bridge = window.__QUIRN__;
  if (!bridge || bridge.shell) return;
  Object.defineProperty(bridge, 'shell', {
    enumerable: true,
    value: Object.freeze({
      open: function (path) { return bridge.core.invoke('plugin:shell|open', { path: String(path) }); },
    }),
  });
})();
