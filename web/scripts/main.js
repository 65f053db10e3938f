// Entry of the main page's script bundle.
import 'katex/dist/katex.min.css';
import '../styles/main.css';

document.documentElement.dataset.ready = 'true';
