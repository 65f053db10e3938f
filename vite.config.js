// Front-end build. The output folder is what the host embeds: the two pages, the
// hashed script and style bundles (with KaTeX's fonts), the logo and the PDF-fallback
// library. The host's build passes the output folder in QUIRN_WEB_OUT.
import { defineConfig } from 'vite';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { resolve } from 'node:path';

const here = fileURLToPath(new URL('.', import.meta.url));

// Files copied verbatim next to the bundles, keyed by their path in the output.
// (web/public/ holds the files the pages name by a fixed path, such as /logo.png.)
const verbatim = {
  'lib/html2pdf.bundle.min.js': resolve(here, 'node_modules/html2pdf.js/dist/html2pdf.bundle.min.js'),
};

function copyVerbatim() {
  return {
    name: 'quirn-copy-verbatim',
    generateBundle() {
      for (const [fileName, source] of Object.entries(verbatim)) {
        this.emitFile({ type: 'asset', fileName, source: readFileSync(source) });
      }
    },
  };
}

export default defineConfig({
  root: resolve(here, 'web'),
  base: '/',
  publicDir: resolve(here, 'web/public'),
  plugins: [copyVerbatim()],
  build: {
    outDir: process.env.QUIRN_WEB_OUT || resolve(here, 'build/web-dist'),
    emptyOutDir: true,
    target: 'es2020',
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
    chunkSizeWarningLimit: 4096,
    rollupOptions: {
      input: {
        index: resolve(here, 'web/index.html'),
        'pdf-export': resolve(here, 'web/pdf-export.html'),
      },
      output: {
        // One script bundle for the main page: later code-splitting would add
        // files the host has to embed without anyone noticing.
        inlineDynamicImports: false,
        manualChunks: undefined,
      },
    },
  },
});
