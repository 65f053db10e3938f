// Colouring in a worker, with a stand-in Worker: jsdom has none. The stand-in colours with
// the page's own function, so what it answers is what the real worker answers.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { viewState } from '../../web/scripts/shell/state.js';
import { renderMarkdown } from '../../web/scripts/reading/render-markdown.js';
import { blocksToHighlight, highlightAll, highlightInBackground } from '../../web/scripts/reading/background-highlight.js';
import { highlightCodeText, QUICK_CODE_LENGTH } from '../../web/scripts/reading/code-highlight.js';
import { canColourOffThread, colourOffThread } from '../../web/scripts/reading/off-thread-highlight.js';

let page;
const settle = () => {
  page.runFrame();
  return new Promise((resolve) => setTimeout(resolve, 5));
};

// Answers a turn later; never answers for text holding "SLOW"; fails when `failing`.
class StandInWorker {
  static started = [];

  static failing = false;

  constructor(url, options) {
    this.url = String(url);
    this.options = options;
    this.posted = [];
    this.terminated = false;
    StandInWorker.started.push(this);
    if (StandInWorker.failing) setTimeout(() => this.onerror?.({ preventDefault() {} }), 0);
  }

  postMessage({ code, language }) {
    this.posted.push(code);
    if (StandInWorker.failing) setTimeout(() => this.onerror?.({ preventDefault() {} }), 0);
    if (StandInWorker.failing || code.includes('SLOW')) return;
    setTimeout(() => {
      if (!this.terminated) this.onmessage?.({ data: { html: highlightCodeText(code, language) } });
    }, 0);
  }

  terminate() {
    this.terminated = true;
  }
}

beforeEach(() => {
  page = installReadingDom();
  viewState.viewMode = 'preview';
  globalThis.Worker = StandInWorker;
});

// An idle worker is kept from one test to the next, as from one run to the next.
const latestWorker = () => StandInWorker.started[StandInWorker.started.length - 1];

const javascript = (length) => 'let a = "<b>";\n'.repeat(Math.ceil(length / 15)).slice(0, length);

function article(markdown) {
  const host = document.createElement('div');
  host.innerHTML = renderMarkdown(markdown, { highlightLater: true });
  document.getElementById('content').append(host);
  return host;
}

async function untilDone(run) {
  for (let i = 0; i < 50; i += 1) await settle();
  await run;
}

test('blocks after the first turn are coloured in the worker, quick ones first, as the renderer colours them', async () => {
  const markdown = [
    '```\nlet first = 1;\n```',
    `\`\`\`js\n${javascript(QUICK_CODE_LENGTH + 1)}\n\`\`\``,
    '```js\nlet second = 2;\n```',
    '```\nprint("third")\n```',
    '```css\np { color: red; }\n```',
  ].join('\n\n');
  const host = article(markdown);
  // A clock past the turn's length at every reading: the first turn colours one quick block.
  let t = 0;
  const run = highlightInBackground(blocksToHighlight(host), { now: () => (t += 100) });
  assert.deepEqual([...host.querySelectorAll('pre code')].map((code) => code.childElementCount > 0), [true, false, false, false, false]);
  await untilDone(run);
  const worker = latestWorker();
  assert.equal(StandInWorker.started.length, 1);
  assert.deepEqual(worker.options, { type: 'module' });
  assert.match(worker.url, /highlight-worker\.js$/);
  assert.deepEqual(worker.posted.map((code) => code.slice(0, 10)), ['let second', 'print("thi', 'p { color:', 'let a = "<']);
  const expected = document.createElement('div');
  expected.innerHTML = renderMarkdown(markdown);
  assert.equal(host.innerHTML, expected.innerHTML);
});

test('a block not coloured within its budget is given up, and the next starts a new worker', async () => {
  const started = StandInWorker.started.length;
  assert.equal(await colourOffThread('SLOW', 'js', { budgetMs: 20 }), null);
  assert.equal(latestWorker().terminated, true);
  assert.equal(await colourOffThread('let b = 2;', 'js', { budgetMs: 1000 }), highlightCodeText('let b = 2;', 'js'));
  assert.equal(StandInWorker.started.length, started + 1);
  assert.equal(latestWorker().terminated, false);
});

// Each part a long document lays out starts a new run: the block in hand is not stopped, and
// the next run that asks for it takes it over; a run that asks for another block frees the worker.
test('a new run takes over the block in hand, or frees the worker for its own', async () => {
  const slow = `SLOW(${'1, '.repeat(200)})`;
  const other = `other(${'2, '.repeat(200)})`;
  const host = article([`\`\`\`\n${slow}\n\`\`\``, `\`\`\`\n${other}\n\`\`\``, '```js\nthird()\n```'].join('\n\n'));
  const [slowBlock, otherBlock, third] = blocksToHighlight(host);
  let t = 0;
  const clock = { now: () => (t += 100) };
  const first = highlightInBackground([slowBlock], clock);
  for (let i = 0; i < 5; i += 1) await settle();
  const worker = latestWorker();
  assert.deepEqual(worker.posted.slice(-1), [slow]);

  third.innerHTML = 'third<mark class="s">()</mark>';
  const second = highlightInBackground([slowBlock, third], clock);
  await first;
  for (let i = 0; i < 5; i += 1) await settle();
  assert.equal(worker.terminated, false, 'the slow block was taken over, not stopped');
  assert.deepEqual(worker.posted.filter((code) => code === slow), [slow], 'nor asked for again');

  const freeing = highlightInBackground([otherBlock], clock);
  await second;
  await untilDone(freeing);
  assert.equal(worker.terminated, true, 'a run wanting another block freed the worker');
  assert.ok(otherBlock.childElementCount > 0);
  assert.equal(slowBlock.childElementCount, 0);
  assert.equal(third.innerHTML, 'third<mark class="s">()</mark>', 'a block with search marks is left as it is');
});

test('an export waits for every block, coloured in the worker', async () => {
  const markdown = ['```js\nlet first = 1;\n```', '```\nprint("second")\n```', `\`\`\`js\n${javascript(QUICK_CODE_LENGTH + 1)}\n\`\`\``].join('\n\n');
  const host = document.createElement('div');
  host.innerHTML = renderMarkdown(markdown, { highlightLater: true });
  const posted = () => StandInWorker.started.flatMap((worker) => worker.posted);
  const before = posted().length;
  await highlightAll(blocksToHighlight(host));
  assert.equal(posted().length - before, 3);
  const expected = document.createElement('div');
  expected.innerHTML = renderMarkdown(markdown);
  assert.equal(host.innerHTML, expected.innerHTML);
});

// Last in this file: a worker that failed is not tried again.
test('where the worker cannot run, the blocks are coloured on the page', async () => {
  StandInWorker.failing = true;
  const colourAll = async () => {
    const host = article(['```\nfirst()\n```', '```\nsecond()\n```', '```\nthird()\n```'].join('\n\n'));
    let t = 0;
    await untilDone(highlightInBackground(blocksToHighlight(host), { now: () => (t += 100) }));
    assert.deepEqual([...host.querySelectorAll('pre code')].map((code) => code.childElementCount > 0), [true, true, true]);
  };
  await colourAll();
  assert.equal(canColourOffThread(), false);
  const started = StandInWorker.started.length;
  await colourAll();
  assert.equal(StandInWorker.started.length, started, 'not tried again');
});
