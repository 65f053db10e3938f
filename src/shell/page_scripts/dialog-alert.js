// alert() shows a native message box without waiting; confirm() answers a promise.
(function () {
  'use strict';
  var bridge = window.__QUIRN__;
  if (!bridge || !bridge.dialog) return;
  window.alert = function (message) { bridge.dialog.message(String(message)).catch(function () {}); };
  window.confirm = function (message) { return bridge.dialog.confirm(String(message)); };
})();
