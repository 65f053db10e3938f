// Frameless windows: a primary press on an element styled as a drag region moves
// the window; a double press toggles maximise. WebKitGTK does not know
// -webkit-app-region, so the front end also sets the custom property --app-region.
(function () {
  'use strict';
  var bridge = window.__QUIRN__;
  if (!bridge) return;
  function region(el) {
    for (var node = el; node && node.nodeType === 1; node = node.parentElement) {
      if (node.hasAttribute('data-quirn-drag-region')) {
        return node.getAttribute('data-quirn-drag-region') === 'false' ? 'no-drag' : 'drag';
      }
      var style = getComputedStyle(node);
      var value = (style.getPropertyValue('--app-region') || style.getPropertyValue('-webkit-app-region') || '').trim();
      if (value === 'drag' || value === 'no-drag') return value;
    }
    return 'none';
  }
  document.addEventListener('mousedown', function (e) {
    if (e.button !== 0 || (e.detail !== 1 && e.detail !== 2)) return;
    if (region(e.target) !== 'drag') return;
    e.preventDefault();
    e.stopImmediatePropagation();
    var label = bridge.window.getCurrentWindow().label;
    var command = e.detail === 2 ? 'plugin:window|internal_toggle_maximize' : 'plugin:window|start_dragging';
    bridge.core.invoke(command, { label: label }).catch(function () {});
  }, true);
})();
