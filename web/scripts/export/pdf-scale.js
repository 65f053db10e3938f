// The capture scale of the image-based PDF: sharp for short documents, falling as the
// content grows so that the canvas of a long one stays within what the engine can hold.
const DEFAULT_PIXEL_RATIO = 1.35;
const MIN_SCALE = 1.35;
const MAX_SCALE = 1.7;

// `height`: the captured content's height in CSS pixels. Band edges belong to the band below.
export function pdfCanvasScale(height, pixelRatio = globalThis.window?.devicePixelRatio) {
  if (height > 18000) return 1.05;
  if (height > 12000) return 1.15;
  if (height > 8000) return 1.3;
  const ratio = pixelRatio || DEFAULT_PIXEL_RATIO;
  return Math.min(MAX_SCALE, Math.max(MIN_SCALE, ratio));
}

// The engine's largest canvas, in pixels (16384 × 16384). A capture beyond it comes out
// blank, page after page, after minutes of work: such a document is refused before.
export const MAX_CANVAS_PIXELS = 16384 * 16384;

export function captureFitsCanvas(width, height, scale) {
  return Math.ceil(width * scale) * Math.ceil(height * scale) <= MAX_CANVAS_PIXELS;
}
