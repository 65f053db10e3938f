// The image-based PDF's capture scale at the edges of its height bands and across pixel ratios.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { captureFitsCanvas, pdfCanvasScale } from '../../../web/scripts/export/pdf-scale.js';

test('height bands: an edge belongs to the band below it', () => {
  const rows = [
    [0, 2, 1.7], [8000, 2, 1.7], [8001, 2, 1.3],
    [12000, 2, 1.3], [12001, 2, 1.15],
    [18000, 2, 1.15], [18001, 2, 1.05], [500000, 2, 1.05],
  ];
  for (const [height, ratio, scale] of rows) {
    assert.equal(pdfCanvasScale(height, ratio), scale, `height ${height}`);
  }
});

test('short content follows the pixel ratio, kept between 1.35 and 1.7', () => {
  const rows = [[1, 1.35], [1.5, 1.5], [2, 1.7], [3, 1.7], [0, 1.35], [undefined, 1.35]];
  for (const [ratio, scale] of rows) {
    assert.equal(pdfCanvasScale(1000, ratio), scale, `ratio ${ratio}`);
  }
});

test('captures that fit the engine\'s largest canvas, and those that do not', () => {
  const rows = [
    [812, 290000, 1.05, true],
    [812, 320000, 1.05, false],
    [812, 8000, 1.7, true],
    [16384, 16384, 1, true],
    [16385, 16384, 1, false],
  ];
  for (const [width, height, scale, fits] of rows) {
    assert.equal(captureFitsCanvas(width, height, scale), fits, `${width} x ${height} at ${scale}`);
  }
});
