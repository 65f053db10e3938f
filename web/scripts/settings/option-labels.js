// The settings selects whose option labels hold a translated word beside fixed text
// ("5 秒", "宽 (900px)"). The HTML parser keeps no elements inside an option, so the
// word's marked element is put back by script, before the locale is applied to the page.

// Per select: the option value -> the text before the word, its message key and
// built-in text, and the text after it.
const LABELS = {
  'set-save-interval': Object.fromEntries(['1', '3', '5', '10']
    .map((value) => [value, [`${value} `, 'unit.seconds', '秒', '']])),
  'set-content-width': {
    640: ['', 'settings.narrow', '窄', ' (640px)'],
    740: ['', 'settings.standard', '标准', ' (740px)'],
    900: ['', 'settings.wide', '宽', ' (900px)'],
    0: ['', 'settings.fullWidth', '全宽', ''],
  },
};

export function markTranslatedOptionWords() {
  for (const [selectId, labels] of Object.entries(LABELS)) {
    for (const option of document.getElementById(selectId)?.options ?? []) {
      const label = labels[option.value];
      if (!label || option.querySelector('[data-i18n]')) continue;
      const [before, key, text, after] = label;
      const word = document.createElement('span');
      word.setAttribute('data-i18n', key);
      word.textContent = text;
      option.replaceChildren(before, word, after);
    }
  }
}
