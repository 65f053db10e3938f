// Links meant for a new window (target "_blank") open in the system browser.
(function () {
  'use strict';
  var bridge = window.__QUIRN__;
  if (!bridge || !bridge.shell) return;
  function install() {
    document.body.addEventListener('click', function (e) {
      var node = e.target;
      while (node && node.nodeType === 1 && node.tagName !== 'A') node = node.parentElement;
      if (!node || node.nodeType !== 1) return;
      var href = node.href;
      if (!href || node.target !== '_blank') return;
      if (!/^(https?:\/\/|mailto:|tel:)/.test(href)) return;
      e.preventDefault();
      bridge.shell.open(href).catch(function () {});
    });
  }
  if (document.readyState === 'interactive' || document.readyState === 'complete') install();
  else document.addEventListener('DOMContentLoaded', install);
})();
