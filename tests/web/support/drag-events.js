// Drag events as the web view sends them: jsdom has no DataTransfer, so the event carries
// a stand-in with the types, the file list and the text data of a drag.
export function dragEvent(window, type, { types = [], files = [], data = {} } = {}) {
  const event = new window.Event(type, { bubbles: true, cancelable: true });
  const transfer = {
    types,
    files,
    getData: (format) => data[format] ?? '',
  };
  Object.defineProperty(event, 'dataTransfer', { value: transfer });
  return event;
}

// Fires a drag event at the target (the document by default) and answers it.
export function fireDrag(window, type, init, target = window.document) {
  const event = dragEvent(window, type, init);
  target.dispatchEvent(event);
  return event;
}
