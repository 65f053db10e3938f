import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { appState, viewState } from '../../web/scripts/shell/state.js';
import {
  buildToc, scrollToHeading, toggleSidebar, setupOutline, enableSidebarTransitions,
} from '../../web/scripts/reading/outline.js';

let page;
const byId = (id) => document.getElementById(id);

beforeEach(() => {
  page = installReadingDom();
  viewState.viewMode = 'preview';
  viewState.toObs = null;
  appState.sb = false;
});

// Headings as "tag:id:text" strings, written into the given view.
function showHeadings(headings, viewId = 'content') {
  byId(viewId).innerHTML = `<article class="prose">${headings.map((heading) => {
    const [tag, id, text = id] = heading.split(':');
    return `<${tag}${id === undefined ? '' : ` id="${id}"`}>${text}</${tag}><p>body</p>`;
  }).join('')}</article>`;
  buildToc();
  return byId('toc');
}

// The outline as a nested list: groups are [title, children], leaves "text/level".
function shape(container = byId('toc')) {
  return [...container.children].map((node) => {
    if (node.classList.contains('toc-grp')) {
      const title = node.querySelector(':scope > .toc-grp-h > .toc-grp-title').textContent;
      return [`${title}/${node.dataset.level}`, shape(node.querySelector(':scope > .toc-children'))];
    }
    return `${node.textContent}/${node.dataset.l}`;
  });
}

test('grouping', async (t) => {
  const cases = [
    { name: 'h1 h2 h3 h2 h1 h3', headings: ['h1:a', 'h2:b', 'h3:c', 'h2:d', 'h1:e', 'h3:f'],
      shape: [['a/1', [['b/2', ['c/3']], 'd/2']], ['e/1', ['f/3']]] },
    { name: 'only h2 and h3: flat leaves', headings: ['h2:a', 'h3:b', 'h2:c'], shape: ['a/2', 'b/3', 'c/2'] },
    { name: 'h1 then h3 and h4: no nested group', headings: ['h1:a', 'h3:b', 'h4:c'], shape: [['a/1', ['b/3', 'c/4']]] },
    { name: 'four levels nest', headings: ['h1:a', 'h2:b', 'h3:c', 'h4:d'], shape: [['a/1', [['b/2', [['c/3', ['d/4']]]]]]] },
    { name: 'h5 and h6 never appear', headings: ['h1:a', 'h5:x', 'h6:y', 'h2:b'], shape: [['a/1', ['b/2']]] },
    { name: 'a lone h1 is a leaf', headings: ['h1:a'], shape: ['a/1'] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      showHeadings(c.headings);
      assert.deepEqual(shape(), c.shape);
    });
  }
});

test('entry markup: texts and ids escaped, "¶" dropped, arrows only on groups', () => {
  byId('content').innerHTML = '<h1 id="q-amp-a">Q &amp; A ¶</h1><h2>&lt;b&gt;</h2>';
  byId('content').querySelector('h2').id = 'x"y';
  buildToc();
  const toc = byId('toc');
  const header = toc.querySelector('.toc-grp-h');
  assert.equal(header.dataset.id, 'q-amp-a');
  assert.equal(header.querySelector('.toc-grp-title').textContent, 'Q & A');
  assert.equal(header.querySelector('.toc-arrow svg path').getAttribute('d'), 'M6 9l6 6 6-6');
  const leaf = toc.querySelector('a.toc-i');
  assert.equal(leaf.dataset.id, 'x"y');
  assert.equal(leaf.textContent, '<b>');
  assert.equal(leaf.hasAttribute('href'), false);
  assert.equal(toc.querySelectorAll('.toc-arrow').length, 1);
});

test('no headings: the outline is emptied and no observer is made', () => {
  showHeadings(['h1:a']);
  const first = viewState.toObs;
  byId('content').innerHTML = '<article class="prose"><p>none</p><h5>five</h5></article>';
  buildToc();
  assert.equal(byId('toc').innerHTML, '');
  assert.equal(first.disconnected, true);
  assert.equal(viewState.toObs, null);
});

test('the outline follows the view on screen', async (t) => {
  const cases = [['preview', 'content'], ['source', 'content'], ['split', 'split-content'], ['wysiwyg', 'wysiwyg-view']];
  for (const [mode, viewId] of cases) {
    await t.test(mode, () => {
      for (const id of ['content', 'split-content', 'wysiwyg-view']) byId(id).innerHTML = `<h2 id="${id}">${id}</h2>`;
      viewState.viewMode = mode;
      buildToc();
      assert.deepEqual(shape(), [`${viewId}/2`]);
    });
  }
});

test('the observer watches the headings within the reading band of #read', () => {
  showHeadings(['h1:a', 'h2:b', 'h5:c']);
  const observer = viewState.toObs;
  assert.equal(observer.options.root, byId('read'));
  assert.equal(observer.options.rootMargin, '-70px 0px -65% 0px');
  assert.equal(observer.options.threshold, 0.01);
  assert.deepEqual(observer.targets.map((h) => h.id), ['a', 'b']);
  buildToc();
  assert.equal(observer.disconnected, true);
  assert.notEqual(viewState.toObs, observer);
});

test('reading-position highlight', async (t) => {
  const headings = ['h1:a', 'h2:b', 'h2:dup', 'h3:c', 'h2:dup:Dup again'];
  const cases = [
    { name: 'the last intersecting heading wins', notify: [['a', true], ['b', true]], marked: 'b' },
    { name: 'headings only leaving mark nothing', notify: [['a', false]], marked: null },
    { name: 'non-intersecting entries are ignored', notify: [['c', true], ['b', false]], marked: 'c' },
    { name: 'a duplicate id marks its first entry', notify: [['dup#2', true]], marked: 'dup#1' },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const toc = showHeadings(headings);
      const elements = [...byId('content').querySelectorAll('h1, h2, h3')];
      const find = (key) => {
        const [id, nth = '1'] = key.split('#');
        return elements.filter((h) => h.id === id)[Number(nth) - 1];
      };
      toc.querySelector('[data-id="a"]').classList.add('on');
      viewState.toObs.notify(c.notify.map(([key, inside]) => [find(key), inside]));
      const on = [...toc.querySelectorAll('.on')];
      if (c.marked === null) {
        assert.equal(on.length, 0);
        return;
      }
      const [id, nth = '1'] = c.marked.split('#');
      assert.deepEqual(on, [[...toc.querySelectorAll('[data-id]')].filter((e) => e.dataset.id === id)[Number(nth) - 1]]);
      assert.equal(page.scrolledIntoView.at(-1).element, on[0]);
      assert.deepEqual(page.scrolledIntoView.at(-1).options, { block: 'nearest', behavior: 'smooth' });
    });
  }
});

// Layout is faked: the heading sits `top` px below the scroller's top edge.
function placeHeading(heading, scroller, { top, scrollTop }) {
  scroller.getBoundingClientRect = () => ({ top: 100 });
  heading.getBoundingClientRect = () => ({ top: 100 + top });
  scroller.scrollTop = scrollTop;
}

test('clicking entries scrolls to their heading', async (t) => {
  const cases = [
    { name: 'leaf', mode: 'preview', click: '.toc-i[data-id="b"]', heading: 'b', scroller: 'read', top: 300, scrollTop: 50, target: 330 },
    { name: 'group header', mode: 'preview', click: '.toc-grp-h', heading: 'a', scroller: 'read', top: 10, scrollTop: 0, target: 0 },
    { name: 'split preview', mode: 'split', click: '.toc-i[data-id="b"]', heading: 'b', scroller: 'split-preview', top: 120, scrollTop: 0, target: 100 },
    { name: 'WYSIWYG editor', mode: 'wysiwyg', click: '.toc-i[data-id="b"]', heading: 'b', scroller: 'wysiwyg-view', top: 40, scrollTop: 500, target: 520 },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      viewState.viewMode = c.mode;
      const viewId = { preview: 'content', split: 'split-content', wysiwyg: 'wysiwyg-view' }[c.mode];
      const toc = showHeadings(['h1:a', 'h2:b'], viewId);
      const heading = byId(viewId).querySelector(`#${c.heading}`);
      placeHeading(heading, byId(c.scroller), c);
      const click = new window.MouseEvent('click', { bubbles: true, cancelable: true });
      toc.querySelector(c.click).dispatchEvent(click);
      assert.deepEqual(page.scrolls, [{ element: byId(c.scroller), options: { top: c.target, behavior: 'smooth' } }]);
    });
  }
});

test('scrollToHeading does nothing for empty or unknown ids; duplicates go to the first', () => {
  showHeadings(['h1::Empty', 'h2:same:First', 'h2:same:Second']);
  scrollToHeading('');
  scrollToHeading('missing');
  assert.deepEqual(page.scrolls, []);
  const [first, second] = byId('content').querySelectorAll('h2');
  placeHeading(first, byId('read'), { top: 220, scrollTop: 0 });
  second.getBoundingClientRect = () => ({ top: 900 });
  byId('toc').querySelectorAll('.toc-i')[1].click();
  assert.equal(page.scrolls[0].options.top, 200);
});

test('ids with selector characters are found by value', () => {
  showHeadings(['h2:1.a[b]']);
  placeHeading(byId('content').querySelector('h2'), byId('read'), { top: 70, scrollTop: 0 });
  scrollToHeading('1.a[b]');
  assert.equal(page.scrolls[0].options.top, 50);
});

function groupsState(toc) {
  return [...toc.querySelectorAll('.toc-grp')].map((g) => {
    const children = g.querySelector(':scope > .toc-children');
    const icon = g.querySelector(':scope > .toc-grp-h svg');
    return `${g.dataset.level}:${g.classList.contains('folded') ? 'folded' : 'open'}:${children.style.maxHeight}:${icon.style.transform}`;
  });
}

function clickArrow(group) {
  const event = new window.MouseEvent('click', { bubbles: true, cancelable: true });
  let reachedToc = false;
  byId('toc').addEventListener('click', () => { reachedToc = true; }, { once: true });
  group.querySelector(':scope > .toc-grp-h .toc-arrow svg').dispatchEvent(event);
  return { defaultPrevented: event.defaultPrevented, reachedToc };
}

test('folding a group folds its inner groups; unfolding keeps them folded', () => {
  const toc = showHeadings(['h1:a', 'h2:b', 'h3:c', 'h2:d', 'h3:e']);
  for (const c of toc.querySelectorAll('.toc-children')) Object.defineProperty(c, 'scrollHeight', { value: 80 });
  const [top] = toc.querySelectorAll('.toc-grp');

  const first = clickArrow(top);
  assert.deepEqual(first, { defaultPrevented: true, reachedToc: false });
  assert.deepEqual(groupsState(toc), ['1:folded:0px:rotate(-90deg)', '2:folded:0px:rotate(-90deg)', '2:folded:0px:rotate(-90deg)']);
  assert.deepEqual(page.scrolls, [], 'the arrow does not scroll');

  clickArrow(top);
  assert.deepEqual(groupsState(toc), ['1:open:none:rotate(0deg)', '2:folded:0px:rotate(-90deg)', '2:folded:0px:rotate(-90deg)']);
  page.runFrame();
  assert.equal(groupsState(toc)[0], '1:open:80px:rotate(0deg)');
});

test('unfolding an inner group resizes the open groups around it', () => {
  const toc = showHeadings(['h1:a', 'h2:b', 'h3:c']);
  const [outer, inner] = toc.querySelectorAll('.toc-grp');
  const heights = new Map([[outer, 120], [inner, 40]]);
  for (const g of [outer, inner]) {
    Object.defineProperty(g.querySelector(':scope > .toc-children'), 'scrollHeight', { get: () => heights.get(g) });
  }
  clickArrow(inner);
  heights.set(outer, 150);
  clickArrow(inner);
  page.runFrame();
  assert.deepEqual(groupsState(toc), ['1:open:150px:', '2:open:40px:rotate(0deg)']);
});

test('fold-all button', async (t) => {
  await t.test('with no groups it does nothing', () => {
    setupOutline();
    showHeadings(['h2:a', 'h3:b']);
    byId('toc-toggle-all').click();
    assert.equal(byId('toc-toggle-all').classList.contains('expanded'), false);
    assert.equal(page.pendingFrames(), 0);
  });
  await t.test('folds all, then unfolds all deepest first', () => {
    setupOutline();
    const toc = showHeadings(['h1:a', 'h2:b', 'h3:c', 'h4:d', 'h1:e', 'h2:f']);
    const button = byId('toc-toggle-all');
    const measured = [];
    for (const container of toc.querySelectorAll('.toc-children')) {
      const title = container.previousElementSibling.textContent;
      Object.defineProperty(container, 'scrollHeight', {
        get: () => {
          measured.push(`${title}:${container.style.maxHeight}`);
          return 30;
        },
      });
    }
    button.classList.add('expanded');
    button.click();
    assert.deepEqual(groupsState(toc).map((s) => s.split(':').slice(1).join(':')),
      Array(4).fill('folded:0px:rotate(-90deg)'));
    assert.equal(button.classList.contains('expanded'), false);

    measured.length = 0;
    button.click();
    assert.deepEqual(groupsState(toc).map((s) => s.split(':')[1]), Array(4).fill('open'));
    assert.equal(button.classList.contains('expanded'), true);
    page.runFrame();
    assert.deepEqual(measured, ['c:none', 'b:none', 'a:none', 'e:none']);
    assert.ok(groupsState(toc).every((s) => s.endsWith(':30px:rotate(0deg)')));
  });
  await t.test('a partly folded outline folds everything', () => {
    setupOutline();
    const toc = showHeadings(['h1:a', 'h2:b', 'h3:c', 'h1:d', 'h2:e']);
    clickArrow(toc.querySelectorAll('.toc-grp')[1]);
    byId('toc-toggle-all').click();
    assert.ok(groupsState(toc).every((s) => s.includes(':folded:')));
  });
});

test('rebuilding starts unfolded and keeps the fold-all button state', () => {
  setupOutline();
  showHeadings(['h1:a', 'h2:b']);
  byId('toc-toggle-all').click();
  byId('toc-toggle-all').classList.add('expanded');
  const toc = showHeadings(['h1:a', 'h2:b']);
  assert.equal(toc.querySelector('.folded'), null);
  assert.equal(byId('toc-toggle-all').classList.contains('expanded'), true);
});

test('sidebar toggle and start-up transitions', () => {
  setupOutline();
  byId('st-btn').click();
  assert.equal(appState.sb, true);
  assert.equal(byId('sidebar').classList.contains('collapsed'), false);
  assert.equal(byId('st-btn').classList.contains('on'), true);
  toggleSidebar();
  assert.equal(appState.sb, false);
  assert.equal(byId('sidebar').classList.contains('collapsed'), true);
  assert.equal(byId('st-btn').classList.contains('on'), false);

  enableSidebarTransitions();
  page.runFrame();
  assert.equal(byId('sidebar').classList.contains('no-transition'), true, 'still on after one frame');
  page.runFrame();
  assert.equal(byId('sidebar').classList.contains('no-transition'), false);
});

// A height read after a max-height write forces a layout per group: on a large document
// that was seconds per render. Every group is measured before the first one is pinned.
test('a rebuild measures every group before pinning any', () => {
  const reads = [];
  const proto = window.HTMLElement.prototype;
  const original = Object.getOwnPropertyDescriptor(proto, 'scrollHeight');
  Object.defineProperty(proto, 'scrollHeight', {
    configurable: true,
    get() {
      if (!this.classList.contains('toc-children')) return 0;
      const pinned = [...document.querySelectorAll('.toc-children')].filter((c) => c.style.maxHeight !== '');
      reads.push(pinned.length);
      return 40;
    },
  });
  try {
    const toc = showHeadings(['h1:a', 'h2:b', 'h3:c', 'h2:d', 'h1:e', 'h2:f']);
    assert.deepEqual(reads, [0, 0, 0]);
    assert.deepEqual([...toc.querySelectorAll('.toc-children')].map((c) => c.style.maxHeight), ['40px', '40px', '40px']);
  } finally {
    if (original) Object.defineProperty(proto, 'scrollHeight', original);
    else delete proto.scrollHeight;
  }
});
