// An export's wait for its fonts and images: each counts once it has loaded or failed, and the whole
// wait ends after a few seconds, so an image that never arrives (an address that hangs, one
// the engine holds back) cannot stop the export: it goes on without that image.
export const IMAGE_WAIT_MS = 5000;

function imageSettled(image) {
  if (image.complete) return Promise.resolve();
  return new Promise((resolve) => {
    image.addEventListener('load', resolve, { once: true });
    image.addEventListener('error', resolve, { once: true });
  });
}

export function waitForImages(root, limitMs = IMAGE_WAIT_MS) {
  let timer;
  const limit = new Promise((resolve) => { timer = setTimeout(resolve, limitMs); });
  const settled = Promise.all([...root.querySelectorAll('img')].map(imageSettled));
  return Promise.race([settled, limit]).finally(() => clearTimeout(timer));
}

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));

// Fonts, then the images (a few seconds at most), then two frames: by then the export has
// been laid out with both. A font that fails to load is drawn in its fallback.
export async function waitForAssets(root) {
  if (document.fonts && document.fonts.ready) {
    try {
      await document.fonts.ready;
    } catch {
      /* drawn in its fallback */
    }
  }
  await waitForImages(root);
  await nextFrame();
  await nextFrame();
}
