// The outline sidebar: one entry per h1-h4 of the view on screen, foldable groups, the
// heading being read marked, and scrolling to a heading on click.
import { appState, viewState } from '../shell/state.js';
import { byId } from '../shell/helpers.js';
import { outlineEntry, outlineMarkup } from './outline-tree.js';
import { toggleAllGroups, toggleGroup } from './outline-fold.js';
import { scrollerOf, viewOnScreen } from './view-on-screen.js';
import { releasePartOf } from './held-parts.js';
import { beforeJumpTo } from './formulas-near-screen.js';

// The reading band: from 70 px below the top of the reading area down to 35 % of its height.
const OBSERVER_OPTIONS = { rootMargin: '-70px 0px -65% 0px', threshold: 0.01 };


export function scrollToHeading(id) {
  if (!id) return;
  const view = viewOnScreen();
  if (!view) return;
  // Compared as values: ids may hold characters that a selector would need escaped.
  const heading = [...view.querySelectorAll('h1, h2, h3, h4, h5, h6')].find((h) => h.id === id);
  if (!heading) return;
  releasePartOf(heading);
  beforeJumpTo(heading);
  const scroller = scrollerOf(view);
  const target = heading.getBoundingClientRect().top - scroller.getBoundingClientRect().top
    + scroller.scrollTop - 20;
  scroller.scrollTo({ top: Math.max(0, target), behavior: 'smooth' });
}

// The last notified heading inside the band is the one being read; entries that only
// left the band leave nothing marked.
export function markReadingPosition(notifications) {
  const toc = byId('toc');
  const current = notifications.filter((n) => n.isIntersecting).pop();
  toc.querySelector('.on')?.classList.remove('on');
  if (!current) return;
  const entry = [...toc.querySelectorAll('[data-id]')].find((e) => e.dataset.id === current.target.id);
  if (!entry) return;
  entry.classList.add('on');
  entry.scrollIntoView({ block: 'nearest', behavior: 'smooth' });
}

function wireEntries(toc) {
  toc.querySelectorAll('.toc-i').forEach((leaf) => {
    leaf.addEventListener('click', (event) => {
      event.preventDefault();
      scrollToHeading(leaf.dataset.id);
    });
  });
  toc.querySelectorAll('.toc-grp-h').forEach((header) => {
    header.addEventListener('click', (event) => {
      if (event.target.closest('.toc-arrow')) {
        event.stopPropagation();
        event.preventDefault();
        toggleGroup(header.parentElement);
        return;
      }
      scrollToHeading(header.dataset.id);
    });
  });
}

// The observer holds its headings, and through them the whole article they belong to:
// it must let go of a document that left the screen.
function stopObserving() {
  if (viewState.toObs) viewState.toObs.disconnect();
  viewState.toObs = null;
}

export function clearOutline() {
  stopObserving();
  byId('toc').innerHTML = '';
}

export function buildToc() {
  stopObserving();
  const toc = byId('toc');
  const view = viewOnScreen();
  const headings = view ? [...view.querySelectorAll('h1, h2, h3, h4')] : [];
  if (headings.length === 0) {
    toc.innerHTML = '';
    return;
  }
  toc.innerHTML = outlineMarkup(headings.map(outlineEntry));
  wireEntries(toc);
  // Every rebuild starts unfolded; pinned heights let the first fold animate. All heights
  // are read before any is written: a read after a write forces a layout per group.
  const containers = [...toc.querySelectorAll('.toc-children')];
  const heights = containers.map((c) => c.scrollHeight);
  containers.forEach((c, i) => {
    c.style.maxHeight = `${heights[i]}px`;
  });
  const observer = new IntersectionObserver(markReadingPosition, { root: byId('read'), ...OBSERVER_OPTIONS });
  headings.forEach((h) => observer.observe(h));
  viewState.toObs = observer;
}

export function toggleSidebar() {
  appState.sb = !appState.sb;
  byId('sidebar').classList.toggle('collapsed', !appState.sb);
  byId('st-btn').classList.toggle('on', appState.sb);
}

// Start-up: the sidebar button and the fold-all button.
export function setupOutline() {
  byId('st-btn').addEventListener('click', toggleSidebar);
  const foldAll = byId('toc-toggle-all');
  foldAll.addEventListener('click', () => toggleAllGroups(byId('toc'), foldAll));
}

// Start-up: the sidebar was hidden without animation; only later changes slide.
export function enableSidebarTransitions() {
  requestAnimationFrame(() => requestAnimationFrame(() => {
    byId('sidebar').classList.remove('no-transition');
  }));
}
