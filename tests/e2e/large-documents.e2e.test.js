// Large and hostile documents in the real window: a 1 MB document is written out a part at a
// time while the page keeps answering, code whose language must be guessed is coloured
// afterwards, shapes that trip parsers still render, math leaves code alone, and closing the
// last document lets go of everything that belonged to it.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, removeTree } from './lib/harness.js';
import { makeFormulaNotes, makeMixedDocument } from '../../bench/lib/markdown-documents.mjs';
import { HOSTILE_DOCUMENTS } from '../../bench/lib/hostile-documents.mjs';

const { By } = webdriver;

const LARGE = makeMixedDocument(1_000_000);
const PLACEHOLDER = '正在渲染大文件...';

// The footer's count, worked out here as the page does it: runs of white space split words.
function expectedWordCount(text) {
  const trimmed = text.trim();
  return `${trimmed === '' ? 0 : trimmed.split(/\s+/u).length} 词 · ${text.length} 字符`;
}

// The generator numbers its headings "N. ..."; they are the only lines starting with #.
const HEADING_NUMBERS = [...LARGE.matchAll(/^#{1,4} (\d+)\. /gm)].map((m) => m[1]);
// Fences without an info string: their language must be guessed.
const UNTAGGED_FENCES = [...LARGE.matchAll(/^```(.*)\n[\s\S]*?\n```$/gm)].filter((m) => m[1] === '').length;

const MATH_AND_CODE = `# Math beside code

\`\`\`
echo $HOME $PATH
\`\`\`

Inline \`echo $HOME $PATH\` stays code, while $x^2$ is typeset.

A broken formula with an accent: $\\frac{1}{ cafí$ and the text goes on.
`;

describe('large and hostile documents in the real window', () => {
  let app;
  let dir;

  const open = (name, text) => {
    const file = join(dir, name);
    writeFileSync(file, text);
    const second = app.launchSecond([file]);
    assert.equal(second.code, 0, second.stderr);
  };
  const activeTab = () => app.exec(() => document.querySelector('#tabs .tab.on span')?.textContent ?? null);
  const renderError = () => app.exec(() => document.getElementById('content').textContent.includes('渲染错误'));

  before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'quirn-large-'));
    app = await startApp();
    await app.driver.manage().setTimeouts({ script: 60000 });
  });

  after(async () => {
    await app?.quit();
    if (dir) removeTree(dir);
  });

  test('a 1 MB document shows a placeholder, then is written out in parts while the page answers', async () => {
    // The placeholder may be on screen for only a moment: a watcher in the page notes it.
    await app.exec((text) => {
      window.placeholderSeen = false;
      new MutationObserver(() => {
        if (document.getElementById('content').textContent.includes(text)) window.placeholderSeen = true;
      }).observe(document.getElementById('content'), { childList: true, subtree: true });
    }, PLACEHOLDER);
    open('large.md', LARGE);

    // Until the word count is set, every question to the page must get an answer.
    const expected = expectedWordCount(LARGE);
    const blockCounts = [];
    const end = Date.now() + 90000;
    for (;;) {
      const state = await app.exec(() => ({
        wc: document.getElementById('wc').textContent,
        blocks: document.querySelectorAll('#content article > *').length,
        placeholder: document.getElementById('content').textContent.includes('正在渲染大文件...'),
      }));
      if (state.wc) break;
      if (!state.placeholder && state.blocks > 0) blockCounts.push(state.blocks);
      assert.ok(Date.now() < end, 'the word count is set in the end');
    }
    const growing = [...new Set(blockCounts)];
    assert.ok(growing.length >= 2, `answers while parts were written: ${blockCounts.join(', ')}`);
    assert.deepEqual(growing, [...growing].sort((a, b) => a - b), 'the article only grows');

    const page = await app.exec(() => {
      const headings = [...document.querySelectorAll('#content article.prose :is(h1, h2, h3, h4)')];
      const last = headings[headings.length - 1];
      const entries = [...document.querySelectorAll('#toc [data-id]')];
      return {
        placeholderSeen: window.placeholderSeen,
        wc: document.getElementById('wc').textContent,
        headings: headings.length,
        lastHeading: last.textContent.split(' ')[0],
        outline: entries.length,
        lastEntryIsLastHeading: entries[entries.length - 1].dataset.id === last.id,
      };
    });
    assert.deepEqual(page, {
      placeholderSeen: true,
      wc: expected,
      headings: HEADING_NUMBERS.length,
      lastHeading: `${HEADING_NUMBERS[HEADING_NUMBERS.length - 1]}.`,
      outline: HEADING_NUMBERS.length,
      lastEntryIsLastHeading: true,
    });

    // Parts past the first wait unstyled. Scrolled to the end, the last block is laid out
    // as its part nears the screen, ahead of the parts above it.
    const held = await app.exec(() => document.querySelectorAll('#content article > .pending-part.held').length);
    assert.ok(held > 0, 'parts wait unstyled once the count is set');
    // A link in the document to a heading in a held part jumps to that heading, before
    // its part's turn to be laid out comes.
    const jumpedTo = await app.exec(() => {
      const parts = document.querySelectorAll('#content article > .pending-part.held');
      const heading = parts[Math.floor(parts.length / 2)].querySelector('h1, h2, h3, h4');
      const link = document.createElement('a');
      link.href = `#${heading.id}`;
      link.textContent = 'jump';
      document.querySelector('#content > article.prose > :first-child').append(link);
      link.click();
      return heading.id;
    });
    const landed = await waitFor(app, (id) => {
      const heading = document.getElementById(id);
      const box = heading.getBoundingClientRect();
      const read = document.getElementById('read').getBoundingClientRect();
      return box.height > 0 && box.top >= read.top - 1 && box.top < read.bottom
        && { stillInItsPart: heading.closest('.pending-part') !== null };
    }, { timeout: 20000, args: [jumpedTo] });
    assert.deepEqual(landed, { stillInItsPart: true });
    await app.exec(() => document.querySelector('#content > article.prose > :first-child > a[href^="#"]:last-child').remove());

    await app.exec(() => {
      const read = document.getElementById('read');
      read.scrollTop = read.scrollHeight;
    });
    const atEnd = await waitFor(app, () => {
      const last = document.querySelector('#content > article.prose').lastElementChild;
      const box = (last.classList.contains('pending-part') ? last.lastElementChild : last).getBoundingClientRect();
      const read = document.getElementById('read').getBoundingClientRect();
      return box.height > 0 && {
        heldAbove: document.querySelectorAll('#content article > .pending-part.held').length > 0,
        onScreen: box.bottom > read.top && box.top < read.bottom,
      };
    }, { timeout: 20000 });
    assert.deepEqual(atEnd, { heldAbove: true, onScreen: true });

    // Selected while parts still wait, the whole article is in the selection's text.
    const selected = await app.exec(() => {
      const article = document.querySelector('#content > article.prose');
      const heldBefore = article.querySelectorAll(':scope > .pending-part.held').length;
      const range = document.createRange();
      range.selectNodeContents(article);
      document.getSelection().removeAllRanges();
      document.getSelection().addRange(range);
      return { heldBefore };
    });
    assert.ok(selected.heldBefore > 0, 'parts still wait when the selection is made');
    // Seen before the parts are all laid out: the selection let them go, not the layout.
    const whole = await waitFor(app, () => {
      const headings = document.querySelectorAll('#content article.prose :is(h1, h2, h3, h4)');
      const text = headings[headings.length - 1].textContent;
      return document.getSelection().toString().includes(text)
        && { lastHeading: text.split(' ')[0], partsLeft: document.querySelector('#content .pending-part') !== null };
    }, { timeout: 20000 });
    assert.deepEqual(whole, { lastHeading: `${HEADING_NUMBERS[HEADING_NUMBERS.length - 1]}.`, partsLeft: true });
    await app.exec(() => document.getSelection().removeAllRanges());

    // Blocks without a language label are coloured afterwards, all of them in the end.
    const coloured = await waitFor(app, () => {
      const states = [...document.querySelectorAll('#content pre')]
        .filter((pre) => !pre.querySelector('.code-hdr span'))
        .map((pre) => pre.querySelector('code').childElementCount > 0);
      return states.every(Boolean) && states;
    }, { timeout: 60000 });
    assert.equal(coloured.length, UNTAGGED_FENCES);
  });

  test('the parts laid out later leave the article as written at once; the outline lands on its last heading', async () => {
    // Parts past the first are laid out after the whole document is in, one a frame.
    await waitFor(app, () => document.querySelector('#content .pending-part') === null, { timeout: 60000 });
    const layout = await app.exec(() => {
      const article = document.querySelector('#content > article.prose');
      // A copy written at once beside it, for the same width and style sheets.
      const copy = document.createElement('article');
      copy.className = 'prose';
      copy.innerHTML = article.innerHTML;
      article.after(copy);
      const heights = [article, copy].map((a) => a.getBoundingClientRect().height);
      const tops = [article, copy].map((a) => {
        const headings = a.querySelectorAll('h1, h2, h3, h4');
        return headings[headings.length - 1].getBoundingClientRect().top - a.getBoundingClientRect().top;
      });
      copy.remove();
      // Positions agree to the engine's layout unit; the copy starts at another offset.
      const same = ([a, b]) => Math.abs(a - b) < 0.1 || `${a} vs ${b}`;
      return { wrappers: article.querySelectorAll('div.pending-part').length, sameHeight: same(heights), sameLastHeading: same(tops) };
    });
    assert.deepEqual(layout, { wrappers: 0, sameHeight: true, sameLastHeading: true });

    await app.exec(() => { document.getElementById('read').scrollTop = 0; });
    // The sidebar may be folded away in this window: the entry is clicked from the page.
    const last = await app.exec(() => {
      const entry = [...document.querySelectorAll('#toc [data-id]')].pop();
      entry.click();
      return entry.dataset.id;
    });
    await waitFor(app, (id) => {
      const read = document.getElementById('read');
      const heading = [...document.querySelectorAll('#content :is(h1, h2, h3, h4)')].find((h) => h.id === id);
      return Math.abs(heading.getBoundingClientRect().top - read.getBoundingClientRect().top - 20) < 2;
    }, { timeout: 20000, args: [last] });
  });

  test('closing the last document after a search lets go of its article, marks and editor text', async () => {
    assert.equal(await activeTab(), 'large.md');
    await (await app.driver.findElement(By.id('tsb'))).click();
    await (await app.driver.findElement(By.id('si'))).sendKeys('quickly');
    const found = await waitFor(app, () => /^1\/\d+$/.test(document.getElementById('scc').textContent)
      && document.querySelectorAll('#content mark.s').length);
    assert.ok(found > 0);
    // Through the source view and back: the editor now holds the document's text.
    await (await app.driver.findElement(By.id('src-btn'))).click();
    await waitFor(app, () => document.getElementById('source-code').value.length > 0);
    await (await app.driver.findElement(By.id('preview-btn'))).click();
    await waitFor(app, () => document.getElementById('content').style.display === 'block');

    const tab = await app.driver.findElement(By.css('#tabs .tab.on'));
    await app.driver.actions().move({ origin: tab }).perform();
    await (await tab.findElement(By.css('.tc'))).click();
    await waitFor(app, () => document.getElementById('welcome').style.display === 'flex');
    assert.deepEqual(await app.exec(() => ({
      content: document.getElementById('content').innerHTML,
      toc: document.getElementById('toc').innerHTML,
      counter: document.getElementById('scc').textContent,
      source: document.getElementById('source-code').value,
      wc: document.getElementById('wc').textContent,
    })), { content: '', toc: '', counter: '0/0', source: '', wc: '' });
    await (await app.driver.findElement(By.id('tsb'))).click();
  });

  // Each shape is checked by what must be in the article's text.
  const HOSTILE = {
    '"*a " x 50,000': (text) => (text.match(/a/g) || []).length === 50_000,
    '50,000 "["': (text) => text.trim() === '['.repeat(50_000),
    '300-level nested list': (text) => text.includes('item 300'),
  };
  for (const [name, check] of Object.entries(HOSTILE)) {
    test(`hostile input renders: ${name}`, async () => {
      const { make } = HOSTILE_DOCUMENTS.find((d) => d.name === name);
      const text = make();
      const file = `hostile-${Object.keys(HOSTILE).indexOf(name)}.md`;
      open(file, text);
      await waitFor(app, (fileName, count) => document.querySelector('#tabs .tab.on span')?.textContent === fileName
        && document.getElementById('wc').textContent === count, { timeout: 30000, args: [file, expectedWordCount(text)] });
      assert.equal(await renderError(), false);
      const articleText = await app.exec(() => document.querySelector('#content article.prose').textContent);
      assert.ok(check(articleText), `${name}: ${articleText.slice(0, 80)}`);
    });
  }

  test('lists of thousands of items are drawn with the page\'s own markers, in line with short lists', async () => {
    const long = (marker, between = '\n') => Array.from({ length: 2500 }, (_, i) => `${marker} item ${i + 1}`).join(between);
    // The bullet list is loose: its items' text is in paragraphs.
    open('lists.md', `- short\n- list\n\n${long('7.')}\n\ntext\n\n${long('-', '\n\n')}\n\n  - nested\n`);
    await waitFor(app, () => document.querySelector('#tabs .tab.on span')?.textContent === 'lists.md'
      && document.getElementById('wc').textContent !== '', { timeout: 30000 });
    assert.equal(await renderError(), false);
    const lists = await app.exec(() => [...document.querySelectorAll('#content article.prose > :is(ul, ol)')].map((list) => {
      const items = list.querySelectorAll(':scope > li');
      const last = items[items.length - 1];
      const marker = getComputedStyle(items[0], '::before');
      return {
        long: list.classList.contains('long-list'),
        items: items.length,
        lastNumber: last.dataset.n ?? null,
        marker: marker.display,
        left: Math.round(items[0].getBoundingClientRect().left),
        text: last.textContent.trim().split('\n')[0],
      };
    }));
    assert.deepEqual(lists.map(({ long, items, lastNumber, marker, text }) => ({ long, items, lastNumber, marker, text })), [
      { long: false, items: 2, lastNumber: null, marker: 'inline', text: 'list' },
      { long: true, items: 2500, lastNumber: '2506', marker: 'block', text: 'item 2500' },
      { long: true, items: 2500, lastNumber: null, marker: 'block', text: 'item 2500' },
    ]);
    assert.equal(new Set(lists.map((list) => list.left)).size, 1, 'items start where a short list\'s do');
    await app.exec(() => document.querySelectorAll('#content article.prose > ol > li')[2496].scrollIntoView());
    await app.screenshot('long-list');
  });

  test('math leaves code as written; an accented broken formula shows its source', async () => {
    open('math.md', MATH_AND_CODE);
    await waitFor(app, () => document.querySelector('#tabs .tab.on span')?.textContent === 'math.md'
      && document.querySelector('#content article.prose .katex-error'));
    assert.equal(await renderError(), false);
    assert.deepEqual(await app.exec(() => {
      const article = document.querySelector('#content article.prose');
      const block = article.querySelector('pre code');
      const span = article.querySelector('p > code');
      return {
        block: block.textContent,
        span: span.textContent,
        formulasInCode: article.querySelectorAll('pre .katex, p > code .katex').length,
        typeset: [...article.querySelectorAll('.katex annotation')].map((a) => a.textContent),
        error: article.querySelector('.katex-error').textContent,
      };
    }), {
      block: 'echo $HOME $PATH',
      span: 'echo $HOME $PATH',
      formulasInCode: 0,
      typeset: ['x^2'],
      error: '\\frac{1}{ cafí',
    });
  });

  // Written as it stands, the engine draws nothing nested about 500 deep: the text after the
  // 480th <b> was missing from the page.
  test('bold and italic left open hundreds of times are drawn, all of their text, in a few levels', async () => {
    const text = `${'a <b>'.repeat(480)}bold ${'c <i>'.repeat(200)}end`;
    open('nested.md', text);
    // The count of the document shown before stays until this one's is written.
    await waitFor(app, (count) => document.querySelector('#tabs .tab.on span')?.textContent === 'nested.md'
      && document.getElementById('wc').textContent === count, { timeout: 20000, args: [expectedWordCount(text)] });
    const drawn = await app.exec(() => {
      const paragraph = document.querySelector('#content article.prose p');
      const walker = document.createTreeWalker(paragraph, NodeFilter.SHOW_TEXT);
      let end = null;
      while (walker.nextNode()) if (walker.currentNode.data.includes('end')) end = walker.currentNode;
      const range = document.createRange();
      range.selectNodeContents(end);
      const box = range.getBoundingClientRect();
      const style = getComputedStyle(end.parentElement);
      return {
        levels: paragraph.querySelectorAll('b, i').length,
        endDrawn: box.width > 0 && box.height > 0,
        look: [style.fontWeight, style.fontStyle],
      };
    });
    assert.deepEqual(drawn, { levels: 16, endDrawn: true, look: ['900', 'italic'] });
  });

  test('formulas past a render\'s share wait as their source and are typeset as they near the screen, the reader\'s place kept', async () => {
    const notes = makeFormulaNotes(150_000);
    open('notes.md', notes);
    // The count of the document shown before stays until this one's is written.
    await waitFor(app, (count) => document.querySelector('#tabs .tab.on span')?.textContent === 'notes.md'
      && document.getElementById('wc').textContent === count && !document.querySelector('#content .pending-part'),
    { timeout: 60000, args: [expectedWordCount(notes)] });
    // Formulas waiting within the view, and those typeset, once the page has had a few frames.
    const settled = () => app.execAsync((done) => {
      requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => {
        const box = document.getElementById('read').getBoundingClientRect();
        const inView = (element) => {
          const rect = element.getBoundingClientRect();
          return rect.bottom > box.top && rect.top < box.bottom;
        };
        done({
          waitingInView: [...document.querySelectorAll('#content .formula-pending')].filter(inView).length,
          typesetInView: [...document.querySelectorAll('#content .katex')].filter(inView).length,
          waiting: document.querySelectorAll('#content .formula-pending').length,
        });
      }, 50)));
    });
    const top = await settled();
    assert.equal(top.waitingInView, 0);
    assert.ok(top.typesetInView > 0 && top.waiting > 100, JSON.stringify(top));

    // Jumps: what lands in view is typeset, and the first line of prose in view stays put
    // while the formulas above it take their height.
    let waiting = top.waiting;
    for (const share of [0.4, 0.5, 0.6, 0.7]) {
      const line = await app.exec((at) => {
        const read = document.getElementById('read');
        read.scrollTop = read.scrollHeight * at;
        const box = read.getBoundingClientRect();
        for (let y = box.top + 1; y < box.bottom; y += box.height / 16) {
          const node = document.caretRangeFromPoint(box.left + box.width / 2, y)?.startContainer;
          if (node?.nodeType === 3 && node.data.trim() && !node.parentElement.closest('.formula-pending, .katex')) {
            window.__lineInView = node.parentElement;
            return node.parentElement.getBoundingClientRect().top;
          }
        }
        return null;
      }, share);
      const jumped = await settled();
      assert.equal(jumped.waitingInView, 0);
      assert.ok(jumped.typesetInView > 0 && jumped.waiting < waiting, `at ${share}: ${JSON.stringify({ ...jumped, before: waiting })}`);
      waiting = jumped.waiting;
      const moved = await app.exec((before) => window.__lineInView.getBoundingClientRect().top - before, line);
      assert.ok(Math.abs(moved) < 2, `at ${share} of the document the line in view moved by ${moved}px`);
    }

    await app.exec(() => { const read = document.getElementById('read'); read.scrollTop = read.scrollHeight; });
    const end = await settled();
    assert.equal(end.waitingInView, 0);
    assert.ok(end.typesetInView > 0, JSON.stringify(end));

    // Outline jumps back up the document land on their headings, the formulas there typeset.
    for (const entry of [-5, 3, -2]) {
      const id = await app.exec((at) => {
        const link = [...document.querySelectorAll('#toc [data-id]')].at(at);
        link.click();
        return link.dataset.id;
      }, entry);
      await waitFor(app, (heading) => {
        const read = document.getElementById('read');
        return Math.abs(document.getElementById(heading).getBoundingClientRect().top - read.getBoundingClientRect().top - 20) < 2;
      }, { timeout: 10000, args: [id] });
      assert.equal((await settled()).waitingInView, 0);
    }
    assert.equal(await renderError(), false);
  });
});
