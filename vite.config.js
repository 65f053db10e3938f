// Front-end build. The output folder is what the host embeds, every file of it
// (tools/embed_assets.cpp walks it whole): the two pages, the hashed script and style
// bundles (with the fonts), the code-colouring worker's script, the logo, the code themes,
// the PDF-fallback library and the Word converter.
// The host's build passes the output folder in QUIRN_WEB_OUT.
import { defineConfig } from 'vite';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { extname, resolve } from 'node:path';

const here = fileURLToPath(new URL('.', import.meta.url));

// The code themes the page can switch between, each served as /lib/hljs/<theme>.min.css
// so that the <link id="hljs-theme"> names a theme by its name alone. Keys are the
// page's theme names; values are highlight.js's own file names.
export const codeThemes = {
  'github-dark': 'github-dark',
  github: 'github',
  monokai: 'monokai',
  nord: 'nord',
  'one-dark': 'atom-one-dark',
};

// Files copied verbatim next to the bundles, keyed by their path in the output.
// (web/public/ holds the files the pages name by a fixed path, such as /logo.png.)
const verbatim = {
  // Loaded on demand by the export (web/scripts/shell/lazy-script.js), not at start.
  'lib/html2pdf.bundle.min.js': resolve(here, 'node_modules/html2pdf.js/dist/html2pdf.bundle.min.js'),
  // The Word converter, likewise loaded when a Word export first starts (export/word-library.js).
  'lib/html-docx.js': resolve(here, 'node_modules/html-docx-js/dist/html-docx.js'),
  ...Object.fromEntries(Object.entries(codeThemes).map(([theme, file]) => [
    `lib/hljs/${theme}.min.css`, resolve(here, `node_modules/highlight.js/styles/${file}.min.css`),
  ])),
};

const contentTypes = { '.js': 'text/javascript', '.css': 'text/css' };

function copyVerbatim() {
  return {
    name: 'quirn-copy-verbatim',
    generateBundle() {
      for (const [fileName, source] of Object.entries(verbatim)) {
        this.emitFile({ type: 'asset', fileName, source: readFileSync(source) });
      }
    },
    configResolved(config) {
      quietAboutVerbatimFiles(config.logger);
    },
    // The development server has no build output: it answers the same paths itself.
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const source = verbatim[request.url.split('?')[0].slice(1)];
        if (!source) return next();
        response.setHeader('Content-Type', contentTypes[extname(source)] || 'application/octet-stream');
        response.end(readFileSync(source));
      });
    },
  };
}

// The pages name verbatim files by their output path, which Vite cannot find while it
// reads the pages (they are emitted later) and so warns about: those warnings alone
// are dropped, every other message passes.
function quietAboutVerbatimFiles(logger) {
  const isAboutVerbatimFile = (message) => message.includes("doesn't exist at build time")
    && Object.keys(verbatim).some((fileName) => message.includes(`/${fileName} `));
  for (const level of ['warn', 'warnOnce']) {
    const log = logger[level].bind(logger);
    logger[level] = (message, options) => { if (!isAboutVerbatimFile(message)) log(message, options); };
  }
}

export default defineConfig({
  root: resolve(here, 'web'),
  base: '/',
  publicDir: resolve(here, 'web/public'),
  plugins: [copyVerbatim()],
  // The worker is started as a module (reading/off-thread-highlight.js).
  worker: { format: 'es' },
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
        // One script bundle for the main page, for now. A chunk split off by a dynamic
        // import() lands in assets/ like the bundle and is embedded with it; what it
        // takes is a place in the page that can wait for the chunk (the renderer, say,
        // is called synchronously today).
        inlineDynamicImports: false,
        manualChunks: undefined,
      },
    },
  },
});
