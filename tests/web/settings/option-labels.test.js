import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage } from '../support/shell-page.js';

installShellPage({ url: 'http://localhost/', storage: { 'zv-locale': 'en-US' } });
const { markTranslatedOptionWords } = await import('../../../web/scripts/settings/option-labels.js');
const { applyI18n } = await import('../../../web/scripts/settings/i18n.js');

const labels = (id) => [...document.getElementById(id).options].map((option) => [option.value, option.text]);

test('the parser leaves option labels without their marked words', () => {
  assert.equal(document.querySelectorAll('#set-content-width [data-i18n], #set-save-interval [data-i18n]').length, 0);
});

test('option words marked again take the locale, once however often they are marked', () => {
  markTranslatedOptionWords();
  markTranslatedOptionWords();
  applyI18n();
  assert.deepEqual(labels('set-content-width'),
    [['640', 'Narrow (640px)'], ['740', 'Standard (740px)'], ['900', 'Wide (900px)'], ['0', 'Full Width']]);
  assert.deepEqual(labels('set-save-interval'), [['1', '1 s'], ['3', '3 s'], ['5', '5 s'], ['10', '10 s']]);
  assert.equal(document.querySelectorAll('#set-content-width [data-i18n]').length, 4);
});
