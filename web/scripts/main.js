// Entry of the main page's script bundle: the styles, then the set-up of the page.
// A module script runs once the markup is parsed, so every element it looks up exists.
import '../styles/fonts.css';
import '../styles/theme.css';
import '../styles/base.css';
import '../styles/layout.css';
import '../styles/dialogs.css';
import '../styles/reading.css';
// The math typesetter's own rules follow the article styles.
import 'katex/dist/katex.min.css';
import '../styles/documents.css';
import '../styles/editor.css';
import '../styles/menus.css';
import '../styles/export.css';
import '../styles/settings.css';
import '../styles/drop-overlay.css';

import { runStartupSequence } from './startup.js';

runStartupSequence();
