// A jsdom page with the parts of the main page that the reading view uses, installed as
// the globals the page's modules expect. Animation frames run only when a test says so,
// and intersection observers are fakes that a test can notify by hand.
import { JSDOM } from 'jsdom';

export const READING_MARKUP = `
<aside id="sidebar" class="collapsed no-transition">
  <div class="sidebar-sec"><h3>目录</h3><div class="sidebar-sec-btns">
    <button id="toc-toggle-all" class="sidebar-sec-btn"></button></div></div>
  <nav id="toc"></nav>
</aside>
<section id="main">
  <header id="topbar"><button id="st-btn" class="tb"></button><button id="tsb" class="tb"></button></header>
  <div id="search-bar">
    <input id="si" type="text"><div class="search-sep"></div><span id="scc" class="sc">0/0</span>
    <button id="spv" class="snb">▲</button><button id="snx" class="snb">▼</button>
    <div class="search-sep"></div><button id="scl" class="search-close">✕</button>
  </div>
  <div id="read">
    <div id="welcome"></div>
    <div id="content" style="display:none"></div>
    <div id="split-container"><div id="split-preview"><div id="split-content" class="prose"></div></div></div>
    <div id="wysiwyg-view"></div>
  </div>
  <footer id="footer"><span id="wc"></span></footer>
</section>`;

export function installReadingDom(markup = READING_MARKUP) {
  const dom = new JSDOM(`<!doctype html><html><body>${markup}</body></html>`, { pretendToBeVisual: true });
  const { window } = dom;
  const frames = [];
  const observers = [];
  const scrolledIntoView = [];
  const scrolls = [];

  class FakeIntersectionObserver {
    constructor(callback, options) {
      this.callback = callback;
      this.options = options;
      this.targets = [];
      this.disconnected = false;
      observers.push(this);
    }

    observe(target) { this.targets.push(target); }

    unobserve(target) { this.targets = this.targets.filter((t) => t !== target); }

    disconnect() { this.disconnected = true; }

    // entries: [element, isIntersecting] pairs, in notification order.
    notify(entries) {
      this.callback(entries.map(([target, isIntersecting]) => ({ target, isIntersecting })), this);
    }
  }

  window.Element.prototype.scrollIntoView = function scrollIntoView(options) {
    scrolledIntoView.push({ element: this, options });
  };
  window.Element.prototype.scrollTo = function scrollTo(options) {
    scrolls.push({ element: this, options });
  };

  Object.assign(globalThis, {
    window,
    document: window.document,
    IntersectionObserver: FakeIntersectionObserver,
    requestAnimationFrame: (callback) => frames.push(callback),
  });

  return {
    window,
    document: window.document,
    observers,
    scrolledIntoView,
    scrolls,
    // Runs the frames queued so far (not the ones they queue themselves).
    runFrame() {
      const due = frames.splice(0, frames.length);
      due.forEach((callback) => callback(0));
      return due.length;
    },
    pendingFrames: () => frames.length,
  };
}
