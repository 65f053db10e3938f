// The reading view in the real window: a document with every kind of content rendered,
// the outline following scrolling and clicks, and the in-document search.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, removeTree } from './lib/harness.js';

const { By, Key } = webdriver;

// A 1 x 1 PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

const filler = (topic) => Array.from({ length: 6 }, (_, i) => `Paragraph ${i + 1} about ${topic}: `
  + 'the reader keeps long documents comfortable to read, with generous line height and a calm column '
  + 'width, so that every sentence here simply takes up vertical room for the scrolling checks below.').join('\n\n');

const FIXTURE = `# Reading fixture

Plain prose with **bold**, *italic*, ~~struck~~ and \`inline code\`, and one zebra in the text.

## Tables

| Animal | Legs | Note |
|:-------|-----:|------|
| zebra  | 4    | striped |
| bird   | 2    | flies |

## Task list

- [x] render the document
- [ ] read it all

> A quoted line with *emphasis*.

## Code

\`\`\`js
const animal = "zebra";
console.log(animal.length);
\`\`\`

\`\`\`python
def area(r):
    return 3.14159 * r * r
\`\`\`

\`\`\`
#include <stdio.h>
int main(void) { return 0; }
\`\`\`

## Math

Inline $e^{i\\pi} + 1 = 0$ and $\\text{zebra}$ inside text.

### Display

$$
\\int_0^1 x^2 \\, dx = \\frac{1}{3}
$$

### Chemistry

$\\ce{2H2 + O2 -> 2H2O}$ and $$\\ce{CO2 + C <=> 2CO}$$

### Broken formula

This one fails: $\\frac{1}{$ and the rest renders.

## Image

![logo](./images/Logo.PNG "The logo")

## Long section

${filler('reading')}

# Appendix

${filler('the appendix')}

## Notes

${filler('notes')}
`;

function expectedWordCount(text) {
  const trimmed = text.trim();
  return `${trimmed === '' ? 0 : trimmed.split(/\s+/u).length} 词 · ${text.length} 字符`;
}

describe('reading view in the real window', () => {
  let app;
  let dir;

  const byId = async (id) => app.driver.findElement(By.id(id));
  const counter = () => app.exec(() => document.getElementById('scc').textContent);

  before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'quirn-reading-'));
    writeFileSync(join(dir, 'logo.png'), PNG);
    writeFileSync(join(dir, 'fixture.md'), FIXTURE);
    app = await startApp();
    // The image first, so that the document finds it in the asset map when it renders.
    app.launchSecond([join(dir, 'logo.png')]);
    await waitFor(app, () => document.getElementById('toast').textContent === '已加载图片: logo.png');
    app.launchSecond([join(dir, 'fixture.md')]);
    await waitFor(app, () => document.querySelector('#content article.prose h2#notes'));
  });

  after(async () => {
    await app?.quit();
    if (dir) removeTree(dir);
  });

  test('the document renders with every kind of content', async () => {
    // The image loads lazily: bring it on screen once, then go back to the top.
    await app.exec(() => {
      const read = document.getElementById('read');
      read.scrollTop += document.querySelector('#content img').getBoundingClientRect().top - read.getBoundingClientRect().top;
    });
    await waitFor(app, () => document.querySelector('#content img').naturalWidth > 0);
    await app.exec(() => { document.getElementById('read').scrollTop = 0; });
    // Code on screen is coloured as the document shows, as far as a first turn allows; the
    // rest a moment later.
    await waitFor(app, () => [...document.querySelectorAll('#content pre code')].every((code) => code.childElementCount > 0));
    const dom = await app.exec(() => {
      const content = document.getElementById('content');
      const article = content.querySelector('article.prose');
      const pres = [...article.querySelectorAll('pre')];
      const error = article.querySelector('.katex-error');
      const img = article.querySelector('img');
      return {
        articles: content.children.length,
        headings: [...article.querySelectorAll('h1, h2, h3')].map((h) => `${h.tagName}#${h.id}`),
        headerCells: [...article.querySelectorAll('th')].map((th) => th.textContent),
        rows: article.querySelectorAll('tbody tr').length,
        boxes: [...article.querySelectorAll('li input[type=checkbox]')].map((b) => b.checked),
        labels: pres.map((p) => p.querySelector('.code-hdr span')?.textContent ?? null),
        buttons: pres.map((p) => p.querySelector('.code-hdr button')?.textContent),
        codeClasses: pres.map((p) => p.querySelector('code').className),
        tokens: pres.map((p) => p.querySelectorAll('[class^="hljs-"]').length > 0),
        inlineFormulas: article.querySelectorAll('.katex').length - article.querySelectorAll('.katex-display').length,
        displayFormulas: article.querySelectorAll('.katex-display').length,
        chemistry: [...article.querySelectorAll('annotation')].map((a) => a.textContent).filter((t) => t.startsWith('\\ce')),
        error: error && { text: error.textContent, title: error.title, colour: getComputedStyle(error).color },
        image: { src: img.getAttribute('src').slice(0, 22), alt: img.alt, title: img.title, width: img.naturalWidth },
        blockquote: article.querySelector('blockquote em')?.textContent,
        preRadius: getComputedStyle(pres[0]).borderTopLeftRadius,
        wc: document.getElementById('wc').textContent,
      };
    });
    assert.deepEqual(dom, {
      articles: 1,
      headings: ['H1#reading-fixture', 'H2#tables', 'H2#task-list', 'H2#code', 'H2#math', 'H3#display', 'H3#chemistry',
        'H3#broken-formula', 'H2#image', 'H2#long-section', 'H1#appendix', 'H2#notes'],
      headerCells: ['Animal', 'Legs', 'Note'],
      rows: 2,
      boxes: [true, false],
      labels: ['js', 'python', null],
      buttons: ['Copy', 'Copy', 'Copy'],
      codeClasses: ['hljs language-js', 'hljs language-python', 'hljs'],
      tokens: [true, true, true],
      inlineFormulas: 3,
      displayFormulas: 2,
      chemistry: ['\\ce{2H2 + O2 -> 2H2O}', '\\ce{CO2 + C <=> 2CO}'],
      error: { text: '\\frac{1}{', title: dom.error?.title, colour: 'rgb(204, 0, 0)' },
      image: { src: 'data:image/png;base64,', alt: 'logo', title: 'The logo', width: 1 },
      blockquote: 'emphasis',
      preRadius: '10px',
      wc: expectedWordCount(FIXTURE),
    });
    assert.match(dom.error.title, /KaTeX parse error/);
    await app.screenshot('reading-view');
    await app.exec(() => {
      const read = document.getElementById('read');
      read.scrollTop += document.getElementById('code').getBoundingClientRect().top - read.getBoundingClientRect().top;
    });
    await app.screenshot('reading-code-and-math');
    await app.exec(() => { document.getElementById('read').scrollTop = 0; });
  });

  test('the outline lists the headings and follows scrolling', async () => {
    await (await byId('st-btn')).click();
    await waitFor(app, () => {
      const sidebar = document.getElementById('sidebar');
      return !sidebar.classList.contains('collapsed') && sidebar.getBoundingClientRect().left === 0;
    });
    const outline = await app.exec(() => [...document.querySelectorAll('#toc [data-id]')]
      .map((e) => `${e.classList.contains('toc-grp-h') ? 'group' : 'leaf'}:${e.dataset.id}`));
    assert.deepEqual(outline, ['group:reading-fixture', 'leaf:tables', 'leaf:task-list', 'leaf:code', 'group:math',
      'leaf:display', 'leaf:chemistry', 'leaf:broken-formula', 'leaf:image', 'leaf:long-section', 'group:appendix',
      'leaf:notes']);

    // Bring the heading into the reading band, 100 px below the top of the reading area.
    await app.exec(() => {
      const read = document.getElementById('read');
      const heading = document.getElementById('appendix');
      read.scrollTop += heading.getBoundingClientRect().top - read.getBoundingClientRect().top - 100;
    });
    await waitFor(app, () => document.querySelector('#toc .on')?.dataset.id === 'appendix');
    await app.screenshot('reading-outline-follows');
  });

  test('clicking an outline entry scrolls its heading to the top', async () => {
    await app.exec(() => { document.getElementById('read').scrollTop = 0; });
    await (await app.driver.findElement(By.css('#toc .toc-i[data-id="chemistry"]'))).click();
    const offset = await waitFor(app, () => {
      const read = document.getElementById('read');
      const top = document.getElementById('chemistry').getBoundingClientRect().top - read.getBoundingClientRect().top;
      return Math.abs(top - 20) < 2 ? top : false;
    });
    assert.ok(offset > 18);
  });

  test('folding a group hides its entries', async () => {
    await (await app.driver.findElement(By.css('#toc .toc-grp-h[data-id="math"] .toc-arrow'))).click();
    await waitFor(app, () => {
      const children = document.querySelector('#toc .toc-grp-h[data-id="math"]').nextElementSibling;
      return children.closest('.toc-grp').classList.contains('folded') && children.getBoundingClientRect().height === 0;
    });
    await (await byId('toc-toggle-all')).click();
    await (await byId('toc-toggle-all')).click();
    await waitFor(app, () => document.querySelector('#toc [data-id="display"]').getBoundingClientRect().height > 0);
  });

  test('search counts, marks and steps through matches', async () => {
    await (await byId('tsb')).click();
    const input = await byId('si');
    await input.sendKeys('ZEBRA');
    await waitFor(app, () => document.getElementById('scc').textContent === '1/3');
    const marks = await app.exec(() => [...document.querySelectorAll('#content mark.s')].map((m) => ({
      text: m.textContent, cur: m.classList.contains('cur'), inCode: Boolean(m.closest('pre')), inFormula: Boolean(m.closest('.katex')),
    })));
    assert.deepEqual(marks, [
      { text: 'zebra', cur: true, inCode: false, inFormula: false },
      { text: 'zebra', cur: false, inCode: false, inFormula: false },
      { text: 'zebra', cur: false, inCode: true, inFormula: false },
    ]);
    const steps = [];
    for (const key of [Key.ENTER, Key.ENTER, Key.ENTER]) {
      await input.sendKeys(key);
      steps.push(await counter());
    }
    await app.driver.actions().click(input).keyDown(Key.SHIFT).sendKeys(Key.ENTER).keyUp(Key.SHIFT).perform();
    steps.push(await counter());
    await (await byId('spv')).click();
    steps.push(await counter());
    await (await byId('snx')).click();
    steps.push(await counter());
    assert.deepEqual(steps, ['2/3', '3/3', '1/3', '3/3', '2/3', '3/3']);
    assert.equal(await app.exec(() => [...document.querySelectorAll('#content mark.s')].findIndex((m) => m.classList.contains('cur'))), 2);
    await app.screenshot('reading-search');

    await input.sendKeys(Key.ESCAPE);
    await waitFor(app, () => !document.getElementById('search-bar').classList.contains('on'));
    assert.deepEqual(await app.exec(() => ({
      marks: document.querySelectorAll('mark.s').length,
      field: document.getElementById('si').value,
      counter: document.getElementById('scc').textContent,
    })), { marks: 0, field: '', counter: '0/0' });
  });

  test('code is coloured by the code theme; every offered theme, like all the page loads, comes from the program itself', async () => {
    const page = await app.exec(() => {
      const theme = document.getElementById('hljs-theme');
      const code = document.querySelector('#content pre code.language-js');
      const token = (kind, text) => [...code.querySelectorAll(`.${kind}`)].find((t) => t.textContent === text);
      return {
        origin: location.origin,
        theme: { href: theme.href, rules: theme.sheet ? theme.sheet.cssRules.length : 0 },
        loaded: [...document.querySelectorAll('link[href], script[src]')].map((e) => e.href || e.src),
        colours: [['hljs-keyword', 'const'], ['hljs-string', '"zebra"']]
          .map(([kind, text]) => [kind, token(kind, text) && getComputedStyle(token(kind, text)).color]),
      };
    });
    assert.equal(page.theme.href, `${page.origin}/lib/hljs/github-dark.min.css`);
    assert.ok(page.theme.rules > 0, 'the code theme stylesheet loaded');
    for (const address of page.loaded) assert.ok(address.startsWith(`${page.origin}/`), address);
    // github-dark's keyword (#ff7b72) and string (#a5d6ff) colours.
    assert.deepEqual(page.colours, [['hljs-keyword', 'rgb(255, 123, 114)'], ['hljs-string', 'rgb(165, 214, 255)']]);

    // Every theme the settings offer is embedded and served as a stylesheet under its name
    // (a missing file would come back as the page itself).
    const served = await app.execAsync(function (done) {
      const names = [...document.querySelectorAll('#set-hljs-theme option')].map((o) => o.value);
      Promise.all(names.map((name) => fetch(`/lib/hljs/${name}.min.css`).then(async (r) => {
        const text = await r.text();
        return [name, r.status, r.headers.get('content-type'), text.includes('.hljs{') || text.includes('.hljs {')];
      }))).then(done, (e) => done(String(e)));
    });
    assert.deepEqual(served, ['github-dark', 'github', 'monokai', 'nord', 'one-dark']
      .map((name) => [name, 200, 'text/css; charset=utf-8', true]));
  });

  // Colouring 30 KB of code takes the page a frame or more: the block is shown plain first.
  test('a very long code block shows at once, then coloured', async () => {
    await app.exec(() => {
      window.longBlockSeen = [];
      new MutationObserver(() => {
        const code = document.querySelector('#content pre code.language-js');
        if (code && code.textContent.length > 30000) window.longBlockSeen.push(code.childElementCount);
      }).observe(document.getElementById('content'), { childList: true });
    });
    const lines = 1300;
    writeFileSync(join(dir, 'long-code.md'), `# Long code\n\n\`\`\`js\n${'const animal = "zebra";\n'.repeat(lines)}\`\`\`\n`);
    app.launchSecond([join(dir, 'long-code.md')]);
    await waitFor(app, () => document.querySelectorAll('#content pre code.language-js .hljs-keyword').length > 0);
    const shown = await app.exec(() => ({
      firstSeen: window.longBlockSeen[0],
      keywords: [...document.querySelectorAll('#content pre code.language-js .hljs-keyword')].filter((k) => k.textContent === 'const').length,
      strings: document.querySelectorAll('#content pre code.language-js .hljs-string').length,
    }));
    assert.deepEqual(shown, { firstSeen: 0, keywords: lines, strings: lines });
  });

  // Colouring this one-line block as Markdown would take minutes: it is coloured in a worker,
  // given up after its budget, and the block after it is coloured once it has been.
  test('a block too slow to colour stays plain and holds nothing up', async () => {
    const slow = '*^\t*^{[a]($]]>'.repeat(4000);
    writeFileSync(join(dir, 'slow-code.md'), `# Slow code\n\n\`\`\`markdown\n${slow}\n\`\`\`\n\n\`\`\`js\n${'const animal = "zebra";\n'.repeat(1300)}\`\`\`\n`);
    app.launchSecond([join(dir, 'slow-code.md')]);
    await waitFor(app, () => document.querySelector('#content h1')?.textContent.includes('Slow code'));
    const spans = () => [...document.querySelectorAll('#content pre code')].map((code) => code.childElementCount);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    // The page answers while the worker is busy with the slow block.
    assert.deepEqual(await app.exec(spans), [0, 0]);
    await waitFor(app, () => document.querySelectorAll('#content pre code.language-js .hljs-keyword').length > 0, { timeout: 30000 });
    const [slowSpans, jsSpans] = await app.exec(spans);
    assert.equal(slowSpans, 0);
    assert.ok(jsSpans >= 1300);
  });
});
