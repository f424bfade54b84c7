// The page shows exactly the pixels tallix-headless draws: at start-up at scales 1 and 2, after 3 ENTER
// 4 + (with the result spoken through the live region), and after f relabels the keypad.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { CalcPage, pictureDifference, runHeadless, scaleUp, startBrowser } from './support/harness.mjs';

let env;
before(async () => (env = await startBrowser()));
after(async () => env && env.close());

const Startup = runHeadless('screenshot startup.png\n').pictures['startup.png'];

for (const scale of [1, 2]) {
  test(`start-up at scale ${scale} is tallix-headless's start-up picture`, async () => {
    const calc = await CalcPage.open(env, { query: `?scale=${scale}` });
    assert.equal(pictureDifference(await calc.canvasPixels(), scaleUp(Startup, scale)), null);
    assert.deepEqual(calc.errors, []);
    await calc.close();
  });
}

// Each case: the clicks, what the panel then shows, what a screen reader hears of it, and a check of the
// state.
const Cases = [
  { name: '3 ENTER 4 + shows 7.0000', presses: [117, 104, 124, 105], panel: '7.0000', spoken: '7.0000', state: { X: '7', EntryActive: 0 } },
  { name: 'f relabels the keypad', presses: [100], panel: '0.0000', spoken: '0.0000, f', state: { ShiftFlag: 1 } },
  { name: 'HEX, f GRD and HYP show their indicators', presses: [111, 100, 134, 128], panel: '0000',
    spoken: '0000, hyperbolic, grads, hexadecimal', state: { NumberBase: 16, HypFlag: 1, AngleMode: 2 } },
];

for (const { name, presses, panel, spoken, state } of Cases) {
  test(`${name}, with the driver's pixels after the same clicks`, async () => {
    const script = presses.map((code) => `press ${code}\n`).join('');
    const expected = runHeadless(`${script}screenshot after.png\nstate\n`);
    const calc = await CalcPage.open(env, { query: '?scale=1' });
    for (const code of presses) await calc.command(`press ${code}`);
    const shown = await calc.command('state');
    assert.deepEqual(shown, expected.lines[0]);
    assert.equal(shown.panel, panel);
    for (const [key, value] of Object.entries(state)) assert.equal(shown[key], value, key);
    const pixels = await calc.canvasPixels();
    assert.equal(pictureDifference(pixels, expected.pictures['after.png']), null);
    assert.notEqual(pictureDifference(pixels, Startup), null, 'the picture changed');
    // What a screen reader announces: the live region holds the panel's text and its indicators in words.
    assert.equal(await calc.page.$eval('[aria-live]', (region) => region.textContent), spoken);
    assert.deepEqual(calc.errors, []);
    await calc.close();
  });
}
