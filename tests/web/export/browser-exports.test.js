// Every export in a plain browser (no host bridge): the file is downloaded under the
// proposed name, and the PDF command goes straight to the image-based route.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installPage } from '../support/page-env.js';
import { fakeHtml2pdf, serveScripts, showDocument } from './export-env.js';

const page = installPage();
const pdf = fakeHtml2pdf();
serveScripts(page.window, {
  '/lib/html2pdf.bundle.min.js': (window) => { window.html2pdf = pdf.html2pdf; },
  '/lib/html-docx.js': (window) => { window.htmlDocx = { asBlob: (html) => new Blob([html]) }; },
});
const { appState } = await import('../../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../../web/scripts/startup.js');
const { activateFile } = await import('../../../web/scripts/documents/activation.js');
const { exportActive } = await import('../../../web/scripts/export/export-menu.js');

runStartupSequence();
const { byId } = page;
const open = (fields) => showDocument({ appState, activateFile, settle: page.settle }, fields);

// The download links the page clicks, by file name.
const downloads = [];
page.window.HTMLAnchorElement.prototype.click = function click() {
  downloads.push({ name: this.download, blob: page.objectUrls[Number(this.href.split('/').pop()) - 1] });
};

beforeEach(async () => {
  downloads.length = 0;
  pdf.jobs.length = 0;
  byId('toast').classList.remove('on');
  await open({ name: 'Report.MD', text: '# Report\n\nbody' });
});

const settleLong = async () => {
  for (let i = 0; i < 8; i += 1) {
    await page.settle();
    page.runFrames();
  }
};

test('downloads: names, types and toasts', async (t) => {
  const rows = [
    { format: 'docx', name: 'Report.docx', toast: 'Word 文档已下载' },
    { format: 'html', name: 'Report.html', type: 'text/html;charset=utf-8', toast: 'HTML 已下载', holds: '<title>Report.MD</title>' },
    { format: 'md', name: 'Report.MD', type: 'text/markdown', toast: 'Markdown 已下载', holds: '# Report\n\nbody' },
  ];
  for (const row of rows) {
    await t.test(row.format, async () => {
      downloads.length = 0;
      exportActive(row.format);
      await settleLong();
      assert.deepEqual(downloads.map((d) => d.name), [row.name]);
      if (row.type) assert.equal(downloads[0].blob.type, row.type);
      if (row.holds) assert.ok((await downloads[0].blob.text()).includes(row.holds));
      assert.equal(page.toast(), row.toast);
    });
  }
});

test('PDF: straight to the image-based route, saved as a download', async () => {
  exportActive('pdf');
  await settleLong();
  assert.equal(pdf.jobs.length, 1);
  assert.equal(pdf.jobs[0].saved, true);
  assert.equal(pdf.jobs[0].options.filename, 'Report.pdf');
  assert.equal(page.toast(), 'PDF 已下载');
  assert.equal(page.document.querySelector('.pdf-export-stage'), null);
});
