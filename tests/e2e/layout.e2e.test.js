// The frame of the window at small sizes: the footer keeps every item on one line and
// inside its box down to the minimum window size, and the corner where two scrollbars
// meet wears the theme instead of the engine's white square.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, readFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor, waitUntil, removeTree } from './lib/harness.js';

const { By } = webdriver;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Many words and characters make the word count as long as it gets; the long lines and
// many lines make the source view scroll both ways.
const LONG_NAME = 'a-document-with-a-rather-long-name-for-the-footer-and-the-tabs.md';
const LINE = `${'word '.repeat(60)}and-one-very-long-token-${'x'.repeat(200)}\n`;
const DOCUMENT = `# Footer fixture\n\n${LINE.repeat(400)}`;

const SIZES = [
  { width: 600, height: 400, sidebar: false },
  { width: 600, height: 400, sidebar: true },
  { width: 700, height: 500, sidebar: true },
];

// Everything the footer's layout answers for, measured in the page.
function measureFooter() {
  const footer = document.getElementById('footer');
  const box = footer.getBoundingClientRect();
  const rect = (r) => ({ left: r.left, right: r.right, top: r.top, bottom: r.bottom });
  const textLines = (el) => {
    const range = document.createRange();
    range.selectNodeContents(el);
    // One rectangle per line box the text occupies.
    return new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top))).size;
  };
  const shown = (el) => getComputedStyle(el).display !== 'none';
  const items = [...footer.children].map((el) => ({
    name: el.id || el.className || el.getAttribute('data-i18n'),
    shown: shown(el),
    box: rect(el.getBoundingClientRect()),
    whiteSpace: getComputedStyle(el).whiteSpace,
    scrollHeight: el.scrollHeight,
    clientHeight: el.clientHeight,
    truncated: el.scrollWidth > el.clientWidth,
    width: el.getBoundingClientRect().width,
    textLines: el.children.length === 0 && el.textContent ? textLines(el) : null,
  }));
  const encoding = document.getElementById('footer-encoding');
  return {
    footer: rect(box),
    footerHeight: box.height,
    footerScrollHeight: footer.scrollHeight,
    footerClientHeight: footer.clientHeight,
    items,
    encoding: { text: encoding.textContent, lines: textLines(encoding), truncated: encoding.scrollWidth > encoding.clientWidth },
    viewport: { width: innerWidth, height: innerHeight },
  };
}

// Opens a PNG in the page and answers the colour of one pixel as [r, g, b, a].
function pixelOf(base64, x, y, done) {
  const img = new Image();
  img.onload = () => {
    const canvas = document.createElement('canvas');
    canvas.width = img.width;
    canvas.height = img.height;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(img, 0, 0);
    done([...ctx.getImageData(x, y, 1, 1).data]);
  };
  img.onerror = () => done(null);
  img.src = `data:image/png;base64,${base64}`;
}

describe('the window at small sizes', () => {
  let app;
  let dir;

  before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'quirn-layout-'));
    const file = join(dir, LONG_NAME);
    writeFileSync(file, DOCUMENT);
    app = await startApp({ args: [file] });
    await waitFor(app, () => document.getElementById('wc').textContent !== ''
      && document.fonts.status === 'loaded');
  });

  after(async () => {
    await app?.quit();
    if (dir) removeTree(dir);
  });

  async function resize({ width, height }) {
    app.x11('windowsize', app.windowId(), String(width), String(height));
    await waitUntil(() => {
      const g = app.geometry();
      return g.width === width && g.height === height;
    });
    await waitFor(app, (w, h) => innerWidth === w && innerHeight === h, { args: [width, height] });
  }

  async function showSidebar(open) {
    await app.exec((want) => {
      if (!document.getElementById('sidebar').classList.contains('collapsed') !== want) {
        document.getElementById('st-btn').click();
      }
    }, open);
    // Wait until the slide is over: the working area then starts where the sidebar ends.
    await waitFor(app, (want) => {
      const sidebar = document.getElementById('sidebar').getBoundingClientRect();
      const main = document.getElementById('main').getBoundingClientRect();
      return want ? sidebar.left === 0 && main.left === sidebar.right : main.left === 0;
    }, { args: [open] });
  }

  for (const size of SIZES) {
    const label = `${size.width} x ${size.height}${size.sidebar ? ' with the outline open' : ''}`;
    test(`every footer item keeps one line inside the footer at ${label}`, async () => {
      await resize(size);
      await showSidebar(size.sidebar);
      await sleep(200);
      const m = await app.exec(measureFooter);
      await app.screenshot(`layout-footer-${size.width}x${size.height}${size.sidebar ? '-outline' : ''}`);

      assert.deepEqual(m.viewport, { width: size.width, height: size.height });
      assert.equal(m.footerHeight, 26);
      assert.ok(m.footerScrollHeight <= m.footerClientHeight, JSON.stringify(m));
      const within = (inner) => inner.left >= m.footer.left - 0.5 && inner.right <= m.footer.right + 0.5
        && inner.top >= m.footer.top - 0.5 && inner.bottom <= m.footer.bottom + 0.5;
      for (const item of m.items.filter((i) => i.shown)) {
        const about = `${item.name} at ${label}: ${JSON.stringify(item)} in ${JSON.stringify(m.footer)}`;
        assert.equal(item.whiteSpace, 'nowrap', about);
        assert.ok(within(item.box), about);
        assert.ok(item.scrollHeight <= item.clientHeight, about);
        if (item.textLines !== null) assert.equal(item.textLines, 1, about);
      }
      assert.deepEqual(m.encoding, { text: 'UTF-8', lines: 1, truncated: false });

      // The least important item gives way first: while the word count is cut short,
      // the product name takes no room at all.
      const wordCount = m.items.find((i) => i.name === 'wc');
      const productName = m.items.find((i) => i.name === 'app.name');
      assert.ok(wordCount.shown && wordCount.width > 0, JSON.stringify(wordCount));
      if (wordCount.truncated) assert.ok(!productName.shown || productName.width === 0, JSON.stringify(m.items));
    });
  }

  test('the product name shows in full when there is room', async () => {
    await resize({ width: 1200, height: 800 });
    await showSidebar(false);
    const name = await app.exec(() => {
      const el = document.querySelector('#footer > [data-i18n="app.name"]');
      return { display: getComputedStyle(el).display, truncated: el.scrollWidth > el.clientWidth, text: el.textContent };
    });
    assert.deepEqual(name, { display: 'block', truncated: false, text: 'Quirn Markdown Reader' });
  });

  test('the corner between two scrollbars shows the element\'s themed ground, not white', async () => {
    await resize({ width: 600, height: 400 });
    await showSidebar(false);
    await app.driver.findElement(By.id('src-btn')).click();
    await waitFor(app, () => document.getElementById('source-view').classList.contains('on'));
    const area = await app.exec(() => {
      const el = document.getElementById('source-code');
      el.blur();
      const r = el.getBoundingClientRect();
      return {
        scrollsBothWays: el.scrollWidth > el.clientWidth && el.scrollHeight > el.clientHeight,
        // The corner is the square right of the horizontal bar and below the vertical one.
        corner: { x: Math.floor(r.right - (el.offsetWidth - el.clientWidth) / 2), y: Math.floor(r.bottom - (el.offsetHeight - el.clientHeight) / 2) },
        barWidth: el.offsetWidth - el.clientWidth,
        background: getComputedStyle(el).backgroundColor,
        ratio: devicePixelRatio,
      };
    });
    assert.ok(area.scrollsBothWays, JSON.stringify(area));
    assert.equal(area.barWidth, 5);

    // The page's own rule for the corner follows the track's see-through ground.
    const rules = await app.exec(() => [...document.styleSheets]
      .filter((sheet) => !sheet.href || new URL(sheet.href).origin === location.origin)
      .flatMap((sheet) => [...sheet.cssRules])
      .filter((rule) => rule.selectorText === '::-webkit-scrollbar-corner')
      .map((rule) => rule.style.getPropertyValue('background-color')));
    assert.deepEqual(rules, ['transparent']);

    const file = await app.screenshot('layout-scrollbar-corner-600x400');
    const png = readFileSync(file).toString('base64');
    const pixel = await app.execAsync(pixelOf, png, area.corner.x * area.ratio, area.corner.y * area.ratio);
    const ground = area.background.match(/\d+/g).slice(0, 3).map(Number);
    const about = `corner ${JSON.stringify(pixel)}, element ground ${area.background}`;
    assert.ok(pixel, about);
    assert.ok(pixel.slice(0, 3).some((c) => c < 200), about);
    // The paper grain over the window shifts colours by a few steps.
    assert.ok(pixel.slice(0, 3).every((c, i) => Math.abs(c - ground[i]) <= 8), about);
  });
});
