// The page's one confirmation: fixed title and buttons, only the message changes.
// It takes no focus and has no default button; Escape anywhere answers "cancel".
import { byId } from './helpers.js';

export function confirmDialog(message) {
  const overlay = byId('confirm-overlay');
  const ok = byId('confirm-ok');
  const cancel = byId('confirm-cancel');
  byId('confirm-msg-text').textContent = message;
  overlay.classList.add('on');

  return new Promise((resolve) => {
    const onOk = () => answer(true);
    const onCancel = () => answer(false);
    const onOverlay = (event) => {
      if (event.target === overlay) answer(false);
    };
    const onKey = (event) => {
      if (event.key === 'Escape') answer(false);
    };
    function answer(value) {
      overlay.classList.remove('on');
      ok.removeEventListener('click', onOk);
      cancel.removeEventListener('click', onCancel);
      overlay.removeEventListener('click', onOverlay);
      document.removeEventListener('keydown', onKey);
      resolve(value);
    }
    ok.addEventListener('click', onOk);
    cancel.addEventListener('click', onCancel);
    overlay.addEventListener('click', onOverlay);
    document.addEventListener('keydown', onKey);
  });
}
