// The global bridge object: commands, events and windows. Every page of the
// application's own origin receives it before its own scripts run.
(function () {
  'use strict';
  if (window.__QUIRN__) return;
  var channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quirn;

  function errorText(e) {
    if (typeof e === 'string') return e;
    if (e && typeof e.message === 'string') return e.message;
    return String(e);
  }

  // Set once by the host for this window's page: the window's label, and the key
  // that tells the host a message comes from this page's bridge and not from a
  // frame of some other origin (every frame sees the message channel).
  var currentLabel = null;
  var pageKey = null;
  Object.defineProperty(window, '__QUIRN_BIND__', {
    value: function (label, key) {
      if (currentLabel !== null) return;
      currentLabel = String(label);
      pageKey = String(key);
    },
  });

  function invoke(cmd, args) {
    if (!channel) return Promise.reject('the host is not reachable');
    var message = { cmd: String(cmd), args: args === undefined ? {} : args, key: pageKey };
    return channel.postMessage(message).then(
      function (answer) { return answer === undefined || answer === '' ? null : JSON.parse(answer); },
      function (e) { throw errorText(e); });
  }

  // Listeners by event name; the host delivers through __QUIRN_IPC__.deliver.
  var listeners = new Map();
  var nextId = 1;
  // The host is told of every listen: it holds some events until this page listens
  // to them, and sends them once it knows. The handler is in place before that.
  function listen(name, handler) {
    var id = nextId++;
    if (!listeners.has(name)) listeners.set(name, new Map());
    listeners.get(name).set(id, handler);
    function unlisten() {
      var set = listeners.get(name);
      if (set) set.delete(id);
    }
    return invoke('plugin:event|listen', { event: String(name) }).then(
      function () { return unlisten; },
      function () { return unlisten; });
  }
  // The handler runs for the first event only, even one that comes before the host has
  // answered the listen; the listener goes as soon as both have happened.
  function once(name, handler) {
    var fired = false;
    var stop = null;
    return listen(name, function (event) {
      if (fired) return;
      fired = true;
      if (stop) stop();
      handler(event);
    }).then(function (unlisten) {
      stop = unlisten;
      if (fired) unlisten();
      return unlisten;
    });
  }
  function deliver(name, payload) {
    var set = listeners.get(name);
    if (!set) return;
    Array.from(set.entries()).forEach(function (entry) {
      try {
        entry[1]({ event: name, payload: payload, id: entry[0] });
      } catch (e) {
        console.error(e);
      }
    });
  }
  Object.defineProperty(window, '__QUIRN_IPC__', { value: Object.freeze({ deliver: deliver }) });

  function windowHandle(label) {
    function call(command, extra) {
      var args = { label: label };
      if (extra) Object.keys(extra).forEach(function (k) { args[k] = extra[k]; });
      return invoke('plugin:window|' + command, args);
    }
    return Object.freeze({
      label: label,
      minimize: function () { return call('minimize'); },
      maximize: function () { return call('maximize'); },
      unmaximize: function () { return call('unmaximize'); },
      toggleMaximize: function () { return call('internal_toggle_maximize'); },
      isMaximized: function () { return call('is_maximized'); },
      close: function () { return call('close'); },
      show: function () { return call('show'); },
      hide: function () { return call('hide'); },
      setFocus: function () { return call('set_focus'); },
      setTitle: function (title) { return call('set_title', { value: String(title) }); },
      startDragging: function () { return call('start_dragging'); },
      innerSize: function () { return call('inner_size'); },
      outerPosition: function () { return call('outer_position'); },
      onResized: function (callback) {
        return listen('quirn://resize', function (event) {
          if (event.payload && event.payload.label === label) callback(event);
        });
      },
    });
  }

  function currentWindow() {
    // The host tells each page its window's label at document start.
    return windowHandle(currentLabel || 'main');
  }

  function WebviewWindow(label, options) {
    var self = this;
    this.label = label;
    var opts = { label: label };
    Object.keys(options || {}).forEach(function (k) { opts[k] = options[k]; });
    invoke('plugin:webview|create_webview_window', { options: opts }).then(
      function () { deliver('quirn://created:' + label, { label: label }); },
      function (e) { deliver('quirn://error:' + label, errorText(e)); });
    var handle = windowHandle(label);
    Object.keys(handle).forEach(function (k) { if (k !== 'label') self[k] = handle[k]; });
  }
  WebviewWindow.prototype.once = function (event, handler) {
    var name = event === 'quirn://created' || event === 'quirn://error' ? event + ':' + this.label : event;
    return once(name, handler);
  };
  WebviewWindow.getByLabel = function (label) {
    return invoke('plugin:window|get_all_windows').then(function (labels) {
      return labels.indexOf(label) >= 0 ? windowHandle(label) : null;
    });
  };

  var bridge = {
    core: Object.freeze({ invoke: invoke }),
    event: Object.freeze({
      listen: listen,
      once: once,
      emit: function (name, payload) {
        return invoke('plugin:event|emit', { event: String(name), payload: payload === undefined ? null : payload });
      },
    }),
    window: Object.freeze({
      getCurrentWindow: currentWindow,
      getAllWindows: function () {
        return invoke('plugin:window|get_all_windows').then(function (labels) { return labels.map(windowHandle); });
      },
    }),
    webviewWindow: Object.freeze({
      WebviewWindow: WebviewWindow,
      getByLabel: WebviewWindow.getByLabel,
      getCurrentWebviewWindow: currentWindow,
    }),
    app: Object.freeze({
      getName: function () { return invoke('plugin:app|name'); },
      getVersion: function () { return invoke('plugin:app|version'); },
      getIdentifier: function () { return invoke('plugin:app|identifier'); },
    }),
  };
  Object.defineProperty(window, '__QUIRN__', { value: bridge, writable: false, configurable: false });
})();
