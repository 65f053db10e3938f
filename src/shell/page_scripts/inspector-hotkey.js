// Ctrl+Shift+I opens or closes the web inspector.
(function () {
  'use strict';
  var bridge = window.__QUIRN__;
  if (!bridge) return;
  document.addEventListener('keydown', function (e) {
    if (e.ctrlKey && e.shiftKey && !e.altKey && e.keyCode === 73) {
      e.preventDefault();
      bridge.core.invoke('plugin:webview|internal_toggle_devtools', {
        label: bridge.window.getCurrentWindow().label,
      }).catch(function () {});
    }
  }, true);
})();
