// The stage of the image-based PDF: the export article laid out off-screen in a copy of the
// reading area's frame, in the page's theme, for html2canvas to picture. Its styles are in
// styles/export.css.
import { buildExportArticle } from './export-article.js';
import { pageTheme } from './pdf-payload.js';

export async function createPdfStage() {
  const article = await buildExportArticle();
  const stage = document.createElement('div');
  stage.className = 'pdf-export-stage';
  stage.setAttribute('data-theme', pageTheme());
  const shell = document.createElement('div');
  shell.className = 'pdf-export-shell';
  const content = document.createElement('div');
  content.className = 'pdf-export-content';
  content.appendChild(article);
  shell.appendChild(content);
  stage.appendChild(shell);
  document.body.appendChild(stage);
  return { stage, shell };
}

