// The main page's set-up, run once after the markup is parsed. It is the only module that
// knows every subsystem: it wires them together and hands each the actions it needs from
// the others, so the subsystem folders never import upward. The order matters: the
// locale is applied first, so texts that later steps write by script stay as written.
// Steps whose modules are not built yet are marked "Not built yet" at their place.
import { byId } from './shell/helpers.js';
import { isDesktop, bridgeMember } from './shell/bridge.js';
import { installCopyHandler, installPageGuards } from './shell/page-guards.js';
import { closeAbout, setupAboutPanel } from './shell/about-panel.js';
import { setupWindowChrome } from './window-chrome.js';
import { applyI18n } from './settings/i18n.js';
import './shell/restart-notice.js'; // says so in a toast when the host has restarted the page
import { createGlobalKeydownHandler } from './shell/shortcuts.js';
import { setupOutline, enableSidebarTransitions, toggleSidebar } from './reading/outline.js';
import { loadArticleFonts } from './reading/article-fonts.js';
import { setupSearch, toggleSearch } from './reading/search.js';
import { releaseWhenReached } from './reading/held-parts.js';
import { openFiles } from './documents/open-files.js';
import { openFolder } from './documents/open-folder.js';
import { newDocument } from './documents/new-document.js';
import { saveActiveFile } from './documents/saving.js';
import { switchToFile } from './documents/activation.js';
import { closeFile } from './documents/closing.js';
import { renderTabs, setupTabStrip } from './documents/tab-strip.js';
import { createTabContextMenu } from './documents/tab-context-menu.js';
import { handleOpenFileFromArgs, openStartupFile } from './documents/launch-files.js';
import { setupDragAndDrop } from './documents/drop.js';
import { setupSettings } from './settings/settings-dialog.js';
import { markTranslatedOptionWords } from './settings/option-labels.js';
import { applyStartupTheme, toggleTheme } from './settings/theme.js';
import { applyStartupAppearance } from './settings/appearance.js';
import {
  setupModeButtons, setupSourceEditor, switchToPreview, toggleSourceMode, toggleSplitMode, toggleWysiwygMode,
} from './editing/view-modes.js';
import { setupSplitEditor } from './editing/split-editor.js';
import { setDocumentChangeListener } from './editing/document-changes.js';
import { setupExportMenu } from './export/export-menu.js';

// The host's start-up file is asked for this long after set-up; the event that carried it
// at the host's own start came before the page listened.
const STARTUP_FILE_DELAY_MS = 500;

export const handleGlobalKeydown = createGlobalKeydownHandler({
  newDocument,
  openFiles,
  toggleSearch,
  toggleSidebar,
  switchToPreview,
  toggleSourceMode,
  toggleWysiwygMode,
  toggleSplitMode,
  saveActiveFile,
  closeAbout,
});

function listenForLaterLaunches() {
  const events = bridgeMember('event');
  if (!events || typeof events.listen !== 'function') return;
  Promise.resolve()
    .then(() => events.listen('open-file-from-args', handleOpenFileFromArgs))
    .catch(() => {});
}

export function runStartupSequence() {
  markTranslatedOptionWords();
  applyI18n();
  installCopyHandler();
  setupSettings();
  document.addEventListener('keydown', handleGlobalKeydown);
  applyStartupTheme();

  byId('wob').addEventListener('click', () => openFiles());
  byId('fob').addEventListener('click', () => openFiles());
  byId('new-tab-btn').addEventListener('click', () => newDocument());
  byId('fdb').addEventListener('click', () => openFolder());

  setupTabStrip({ onSwitch: switchToFile, onClose: closeFile });
  setDocumentChangeListener(renderTabs);
  // The sidebar button and the outline's fold-all button.
  setupOutline();
  byId('thb').addEventListener('click', () => toggleTheme());
  setupModeButtons();
  byId('save-btn').addEventListener('click', () => saveActiveFile());
  setupSourceEditor();
  setupExportMenu();
  applyStartupAppearance();
  setupSearch();
  releaseWhenReached(byId('content'));
  setupAboutPanel();
  setupDragAndDrop();
  enableSidebarTransitions();
  loadArticleFonts();
  setupSplitEditor();
  installPageGuards();
  createTabContextMenu();
  setupWindowChrome();

  if (isDesktop) {
    listenForLaterLaunches();
    setTimeout(openStartupFile, STARTUP_FILE_DELAY_MS);
  }
}
