// Formulas waiting in the reading area are typeset as they come within a screen of the
// view: watched by their blocks, found within a long paragraph as it scrolls, and typeset
// without moving the text the reader is looking at. The page's layout is stood in for by
// element tops given here.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { pendingFormula } from '../../web/scripts/reading/pending-formulas.js';
import { typesetNearScreen } from '../../web/scripts/reading/formulas-near-screen.js';

let page;
const byId = (id) => document.getElementById(id);
const VIEW_HEIGHT = 600;

// Each element's top as the stand-in layout has it; scrolled moves them all.
const tops = new Map();
let scrolled = 0;

function placeAt(element, top) {
  tops.set(element, top);
  element.getBoundingClientRect = () => {
    const at = tops.get(element) - scrolled;
    return { top: at, bottom: at + 20, left: 0, right: 100, width: 100, height: 20 };
  };
  return element;
}

beforeEach(() => {
  page = installReadingDom();
  tops.clear();
  scrolled = 0;
  byId('read').getBoundingClientRect = () => ({ top: 0, bottom: VIEW_HEIGHT, left: 0, right: 800, width: 800, height: VIEW_HEIGHT });
});

const stand = (source, top) => placeAt(pendingFormula({ source, display: false }), top);

function paragraph(...stands) {
  const p = document.createElement('p');
  for (const s of stands) p.append('text ', s);
  return p;
}

const waitingSources = (root) => [...root.querySelectorAll('.formula-pending')].map((s) => s.textContent);

test('formulas are watched by their blocks and typeset as they come within a screen of the view', () => {
  const article = document.createElement('article');
  const long = paragraph(stand('a', 100), stand('b', 1100), stand('c', 2000), stand('d', 5000));
  const far = paragraph(stand('e', 9000));
  article.append(long, far);
  byId('content').append(article);
  const watch = typesetNearScreen(byId('read'));
  watch.watch(article);
  const observer = page.observers.at(-1);
  assert.deepEqual(observer.targets, [long, far], 'one watch a block');

  observer.notify([[long, true], [far, false]]);
  page.runFrame();
  assert.deepEqual(waitingSources(article), ['c', 'd', 'e'], 'those within a screen below the view');
  assert.equal(long.querySelectorAll('.katex').length, 2);

  const scrollTo = (top) => {
    scrolled = top;
    byId('read').dispatchEvent(new window.Event('scroll'));
    page.runFrame();
  };
  scrollTo(4000);
  assert.deepEqual(waitingSources(article), ['c', 'e'], 'scrolling within the paragraph reaches where it lands, not what it passed');
  assert.deepEqual(observer.targets, [long, far]);
  scrollTo(1500);
  assert.deepEqual(waitingSources(article), ['e']);
  assert.deepEqual(observer.targets, [far], 'a block with none left is no longer watched');

  scrolled = 8600;
  observer.notify([[far, true]]);
  page.runFrame();
  assert.deepEqual(waitingSources(article), []);
  assert.deepEqual(observer.targets, []);

  watch.stop();
  assert.equal(observer.disconnected, true);
  byId('read').dispatchEvent(new window.Event('scroll'));
  assert.equal(page.pendingFrames(), 0, 'nothing more once stopped');
});

test('typesetting brings more formulas near: they are typeset the frame after', () => {
  const first = stand('\\sqrt{2}', 100);
  const second = stand('y', 1500);
  const p = paragraph(first, second);
  byId('content').append(p);
  // The source was wider than its formula: once it is typeset, the next comes up a line.
  const placed = second.getBoundingClientRect;
  second.getBoundingClientRect = () => (first.isConnected ? placed() : { top: 1100, bottom: 1120 });
  const watch = typesetNearScreen(byId('read'));
  watch.watch(p);
  page.observers.at(-1).notify([[p, true]]);
  page.runFrame();
  assert.deepEqual(waitingSources(p), ['y']);
  page.runFrame();
  assert.deepEqual(waitingSources(p), []);
  assert.equal(page.runFrame(), 0, 'and no frame more once none is left');
  watch.stop();
});

test('formulas typeset above the view keep the text at its top in place', () => {
  const article = document.createElement('article');
  const above = stand('\\frac{1}{2}', -300);
  const p = paragraph(above);
  const shown = document.createElement('p');
  shown.textContent = 'the line the reader is on';
  article.append(p, shown);
  byId('content').append(article);
  // The typeset formula is 50 pixels taller than its source: the text below moves down.
  document.caretRangeFromPoint = () => {
    const range = document.createRange();
    range.setStart(shown.firstChild, 0);
    range.getBoundingClientRect = () => ({ top: above.isConnected ? 5 : 55 });
    return range;
  };
  byId('read').scrollTop = 1000;
  const watch = typesetNearScreen(byId('read'));
  watch.watch(article);
  page.observers.at(-1).notify([[p, true]]);
  page.runFrame();
  delete document.caretRangeFromPoint;
  assert.equal(p.querySelectorAll('.katex').length, 1);
  assert.equal(byId('read').scrollTop, 1050);
  watch.stop();
});

test('a jump typesets the formulas around its target first, and none other until its scroll has ended', async () => {
  const shown = paragraph(stand('a', 100));
  const heading = placeAt(document.createElement('h2'), 5000);
  const there = placeAt(paragraph(stand('b', 4700), stand('c', 5400), stand('d', 9000)), 4700);
  const article = document.createElement('article');
  article.append(shown, heading, there);
  byId('content').append(article);
  const watch = typesetNearScreen(byId('read'));
  watch.watch(article);
  watch.jumpTo(heading);
  assert.deepEqual(waitingSources(article), ['a', 'd'], 'within a screen of the target');

  page.observers.at(-1).notify([[shown, true]]);
  page.runFrame();
  byId('read').dispatchEvent(new window.Event('scroll'));
  page.runFrame();
  assert.deepEqual(waitingSources(article), ['a', 'd'], 'nothing while the jump scrolls');
  await new Promise((resolve) => setTimeout(resolve, 250));
  page.runFrame();
  assert.deepEqual(waitingSources(article), ['d'], 'then what is near, as before');
  watch.stop();
});

test('a formula written straight into a long document\'s part wrapper is watched on its own', () => {
  const article = document.createElement('article');
  const part = document.createElement('div');
  part.className = 'pending-part';
  const alone = stand('x', 100);
  part.append(alone);
  article.append(part);
  byId('content').append(article);
  const watch = typesetNearScreen(byId('read'));
  watch.watch(article);
  assert.deepEqual(page.observers.at(-1).targets, [alone]);
  watch.stop();
});
