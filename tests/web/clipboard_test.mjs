// Copy and Paste through the browser's clipboard, from the Edit menu and by the accelerators the menu
// names; and what the page does when the browser refuses to let it read the clipboard.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { CalcPage, runHeadless, startBrowser } from './support/harness.mjs';

let env;
before(async () => (env = await startBrowser()));
after(async () => env && env.close());

const SevenOnDisplay = ['press 117', 'press 104', 'press 124', 'press 105'];

for (const copy of ['menu Edit Copy', 'key ctrl+insert']) {
  test(`${copy} puts the display's text on the page's clipboard`, async () => {
    const calc = await CalcPage.open(env);
    await calc.command('clipboard-set something else');
    for (const line of SevenOnDisplay) await calc.command(line);
    await calc.command(copy);
    assert.deepEqual(await calc.command('clipboard'), { clipboard: '7.0000' });
    assert.deepEqual(calc.errors, []);
    await calc.close();
  });
}

for (const paste of ['menu Edit Paste', 'key shift+insert']) {
  test(`${paste} reads what another program put on the clipboard`, async () => {
    // A number with an exponent and one in a base the display is not in, as tallix-headless reads them.
    const script = ['press 117', 'clipboard-set 6.02e23', paste, 'state', 'clipboard-set 12', 'press 128', paste, 'state'];
    const expected = runHeadless(`${script.join('\n')}\n`).lines;
    const calc = await CalcPage.open(env);
    const shown = [];
    for (const line of script) {
      const out = await calc.command(line);
      if (out) shown.push(out);
    }
    assert.deepEqual(shown, expected);
    assert.equal(shown[0].X, '6.02e+23');
    assert.deepEqual(calc.errors, []);
    await calc.close();
  });
}

// Each case: the command, and what the page's one line must say when the browser refuses it.
const Refusals = [
  { command: 'menu Edit Paste', says: /did not let Tallix read the clipboard/ },
  { command: 'key shift+insert', says: /did not let Tallix read the clipboard/ },
  { command: 'menu Edit Copy', says: /did not let Tallix write to the clipboard/ },
];

for (const { command, says } of Refusals) {
  test(`a refused clipboard (${command}) leaves the calculator as it was and says so in one line`, async () => {
    const calc = await CalcPage.open(env, { clipboard: 'refused' });
    for (const line of SevenOnDisplay) await calc.command(line);
    const before = await calc.command('state');
    await calc.command(command);
    assert.deepEqual(await calc.command('state'), before);
    // The browser answers a write after the program has gone on: wait for the line.
    await calc.page.waitForFunction(() => !document.getElementById('status').hidden);
    const status = await calc.page.$eval('#status', (line) => line.textContent);
    assert.match(status, says);
    assert.ok(!status.includes('\n'));
    assert.deepEqual(calc.errors, []);
    await calc.close();
  });
}
