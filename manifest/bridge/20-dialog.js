// Native open, save and message dialogs.
(function () {
  'use strict';
  var bridge = window.__QUIRN__;
  if (!bridge || bridge.dialog) return;
  var invoke = bridge.core.invoke;
  Object.defineProperty(bridge, 'dialog', {
    enumerable: true,
    value: Object.freeze({
      open: function (options) { return invoke('plugin:dialog|open', { options: options || {} }); },
      save: function (options) { return invoke('plugin:dialog|save', { options: options || {} }); },
      message: function (message, options) {
        return invoke('plugin:dialog|message', { message: String(message), options: options || {} });
      },
      confirm: function (message, options) {
        return invoke('plugin:dialog|confirm', { message: String(message), options: options || {} });
      },
    }),
  });
})();
