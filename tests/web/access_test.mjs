// The page for the keyboard and screen readers: the keypad's keys as buttons named by what they show,
// one Tab stop with arrows within, Enter and Space pressing as a click does; the menu bar as a menubar
// that opens from the keyboard; the About box as a modal dialog that takes the focus and gives it back.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { CalcPage, runHeadless, startBrowser } from './support/harness.mjs';

let env;
before(async () => (env = await startBrowser()));
after(async () => env && env.close());

const keyNames = (calc) => calc.page.$$eval('[role=group][aria-label=Keypad] button', (keys) => keys.map((k) => k.getAttribute('aria-label')));
const focused = (calc) => calc.page.evaluate(() => document.activeElement.getAttribute('aria-label'));

test('the keypad is buttons in reading order, named by the labels they show; f renames them and is pressed', async () => {
  const calc = await CalcPage.open(env);
  const names = await keyNames(calc);
  assert.equal(names.length, 41);
  assert.deepEqual(names.slice(0, 12), ['D', 'E', 'F', 'A', 'B', 'C', '√x', 'HYP', 'SIN', 'COS', 'TAN', '÷']);
  assert.deepEqual(names.slice(-9), ['f', 'R↓', 'x↔y', '←', 'E', '+', '0', '.', 'CHS']);
  const pressed = () => calc.page.$$eval('[role=group] button[aria-pressed]', (keys) => keys.map((k) => [k.getAttribute('aria-label'), k.getAttribute('aria-pressed')]));
  assert.deepEqual(await pressed(), [['HYP', 'false'], ['f', 'false']]);
  await calc.command('press 100');
  const shifted = await keyNames(calc);
  assert.ok(shifted.includes('ASIN') && !shifted.includes('SIN'), 'SIN is ASIN after f');
  assert.deepEqual(await pressed(), [['HYP', 'false'], ['f', 'true']]);
  assert.deepEqual(calc.errors, []);
  await calc.close();
});

test('Tab reaches the keypad once, the arrows move within it, and Enter or Space press as a click does', async () => {
  const presses = ['press 117', 'press 104', 'press 116', 'press 105'];   // 3 ENTER 2 +
  const expected = runHeadless(`${presses.join('\n')}\nstate\n`).lines[0];
  const calc = await CalcPage.open(env);
  const tabTo = async (name) => {
    for (let i = 0; i < 10 && (await focused(calc)) !== name; ++i) await calc.page.keyboard.press('Tab');
    assert.equal(await focused(calc), name);
  };
  await tabTo('D');
  // 3 is the bottom row's ninth key up one row: End is CHS, then up to 3.
  await calc.page.keyboard.press('End');
  await calc.page.keyboard.press('ArrowUp');
  assert.equal(await focused(calc), '3');
  await calc.page.keyboard.press('Enter');
  await calc.settled();
  await calc.page.keyboard.press('ArrowDown');
  for (let i = 0; i < 4; ++i) await calc.page.keyboard.press('ArrowLeft');
  assert.equal(await focused(calc), 'E', 'ENTER');
  await calc.page.keyboard.press(' ');   // the space bar (named so in both engines' drivers)
  await calc.settled();
  await calc.page.keyboard.press('ArrowRight');
  await calc.page.keyboard.press('ArrowUp');
  assert.equal(await focused(calc), '-');
  await calc.page.keyboard.press('ArrowRight');
  await calc.page.keyboard.press('ArrowRight');
  assert.equal(await focused(calc), '2');
  await calc.page.keyboard.press('Enter');
  await calc.settled();
  await calc.page.keyboard.press('ArrowDown');
  await calc.page.keyboard.press('ArrowLeft');
  await calc.page.keyboard.press('ArrowLeft');
  assert.equal(await focused(calc), '+');
  await calc.page.keyboard.press(' ');   // the space bar (named so in both engines' drivers)
  assert.deepEqual(await calc.settled(), expected);
  assert.equal(await calc.page.$eval('[aria-live]', (r) => r.textContent), '5.0000');
  // One Tab stop: Tab leaves the keypad for the page's own controls.
  await calc.page.keyboard.press('Tab');
  assert.equal(await calc.page.evaluate(() => document.getElementById('bar').contains(document.activeElement)), true);
  assert.deepEqual(calc.errors, []);
  await calc.close();
});

test('Help, About from the keyboard opens a modal dialog with its text, which gives the focus back', async () => {
  const calc = await CalcPage.open(env);
  const menubar = await calc.page.$$eval('[role=menubar] [role=menuitem]', (items) => items.map((i) => i.getAttribute('aria-label')));
  assert.deepEqual(menubar, ['Edit', 'Help']);
  await calc.page.focus('[role=menubar] [role=menuitem]');
  await calc.page.keyboard.press('Enter');
  await calc.settled();
  const edit = await calc.page.$$eval('[role=menu]:not([hidden]) [role=menuitem]', (items) => items.map((i) => i.getAttribute('aria-label')));
  assert.deepEqual(edit, ['Copy', 'Paste']);
  assert.equal(await focused(calc), 'Copy');
  await calc.page.keyboard.press('ArrowRight');
  await calc.settled();
  assert.equal(await focused(calc), 'About Tallix...');
  await calc.page.keyboard.press('Enter');
  await calc.settled();
  const dialog = await calc.page.evaluate(() => {
    const d = document.querySelector('[role=dialog]:not([hidden])');
    return d && { modal: d.getAttribute('aria-modal'), name: document.getElementById(d.getAttribute('aria-labelledby')).textContent,
      text: d.textContent, focus: d.contains(document.activeElement) && document.activeElement.getAttribute('aria-label') };
  });
  assert.equal(dialog.modal, 'true');
  assert.equal(dialog.name, 'About Tallix...');
  assert.match(dialog.text, /Version/);
  assert.equal(dialog.focus, 'OK');
  assert.equal(await calc.page.evaluate(() => window.tallix.mainWindow().frame.inert), true, 'the calculator is out of reach meanwhile');
  await calc.page.keyboard.press('Enter');
  await calc.settled();
  assert.equal(await calc.page.$('[role=dialog]'), null);
  assert.equal(await focused(calc), 'Help', 'the focus is back where the dialog came from');
  assert.deepEqual(calc.errors, []);
  await calc.close();
});
