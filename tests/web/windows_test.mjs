// The program's other windows on the page: the About box from the Help menu (Enter closes it), the
// "KeyHit 2" box right of the last column, and closing the main window, which ends the program.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { CalcPage, pictureDifference, runHeadless, startBrowser } from './support/harness.mjs';

let env;
before(async () => (env = await startBrowser()));
after(async () => env && env.close());

const openWindows = (calc) =>
  calc.page.evaluate(() => [...window.tallix.windows.values()].filter((w) => !w.frame.hidden).map((w) => w.title));
const focusedWindow = (calc) =>
  calc.page.evaluate(() => [...window.tallix.windows.values()].find((w) => w.frame.contains(document.activeElement))?.title ?? null);

// Each box: how it opens, its title, and a press that must not reach the keypad while it is open.
const Boxes = [
  { name: 'Help, About opens the About box', open: 'menu Help About Tallix...', title: 'About Tallix...' },
  { name: 'a click right of the last column opens the KeyHit 2 box', open: 'click 390 80', title: 'KeyHit 2' },
];

for (const { name, open, title } of Boxes) {
  test(`${name} over the calculator, with the driver's pixels; Enter closes it`, async () => {
    const expected = runHeadless(`${open}\nscreenshot box.png\npress 126\nstate\n`);
    const calc = await CalcPage.open(env);
    const start = await calc.command('state');
    await calc.command(open);
    assert.deepEqual(await openWindows(calc), ['Tallix', title]);
    assert.equal(await focusedWindow(calc), title, 'the box has the keyboard');
    assert.equal(pictureDifference(await calc.canvasPixels(), expected.pictures['box.png']), null);
    // The box lies over its owner, which takes no input meanwhile: a click on the owner reaches nothing.
    const over = await calc.page.evaluate(() => {
      const [main, box] = [...window.tallix.windows.values()].map((w) => w.canvas.getBoundingClientRect());
      const x = box.left + box.width / 2, y = box.top + Math.min(box.height, main.bottom - box.top) / 2;
      return x > main.left && x < main.right && y > main.top && y < main.bottom &&
        document.elementFromPoint(x, y) === [...window.tallix.windows.values()][1].canvas;
    });
    assert.ok(over, 'the box is drawn over its owner');
    await calc.command('press 126');
    assert.deepEqual(await calc.command('state'), start);
    assert.deepEqual(await calc.command('state'), expected.lines[0]);
    await calc.command('key enter');
    assert.deepEqual(await openWindows(calc), ['Tallix']);
    assert.equal(await focusedWindow(calc), 'Tallix', 'the keyboard is back on the calculator');
    assert.deepEqual(calc.errors, []);
    await calc.close();
  });
}

for (const how of ['close', 'key alt+f4']) {
  test(`closing the main window (${how}) ends the program, and the page starts it again`, async () => {
    const calc = await CalcPage.open(env);
    await calc.command('press 117');
    if (how === 'close') await calc.command('close');
    else {
      await calc.page.keyboard.down('Alt');
      await calc.page.keyboard.press('F4');
      await calc.page.keyboard.up('Alt');
      await calc.settled();
    }
    assert.deepEqual(await openWindows(calc), []);
    const ended = await calc.page.$eval('#ended', (box) => ({ shown: !box.hidden, text: box.textContent }));
    assert.ok(ended.shown);
    assert.match(ended.text, /Tallix has ended/);
    await calc.page.click('#again');
    await calc.started();
    assert.deepEqual(await openWindows(calc), ['Tallix']);
    assert.equal((await calc.command('state')).DisplayText, '0.0000', 'a fresh start');
    assert.deepEqual(calc.errors, []);
    await calc.close();
  });
}
