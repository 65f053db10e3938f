// The name exports propose: one trailing ".md" goes, in any letter case; nothing else does.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { exportBaseName } from '../../../web/scripts/export/base-name.js';

test('export base names', () => {
  const rows = [
    ['Report.MD', 'Report'],
    ['notes.md', 'notes'],
    ['notes.markdown', 'notes.markdown'],
    ['b.txt', 'b.txt'],
    ['twice.md.md', 'twice.md'],
    ['md', 'md'],
    ['.md', ''],
    ['Q&A.md', 'Q&A'],
    ['中文.Md', '中文'],
  ];
  for (const [name, base] of rows) assert.equal(exportBaseName(name), base, name);
});
