// The page on phones and large screens: the whole window on screen without sideways scrolling and, held
// upright, nearly as wide as the screen, drawn crisp at a fraction of device pixels where no whole number
// fills the width; its boxes fitting the same way; the page's Smaller and Larger, remembered.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { CalcPage, pictureDifference, runHeadless, scaleBy, startBrowser } from './support/harness.mjs';

let env;
before(async () => (env = await startBrowser()));
after(async () => env && env.close());

const frames = (calc) =>
  calc.page.evaluate(() => ({
    windows: [...window.tallix.windows.values()].filter((w) => !w.frame.hidden).map((w) => w.frame.getBoundingClientRect().toJSON()),
    sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
    ratio: window.tallix.ratio,
  }));

const Phones = [[360, 740], [390, 844], [412, 915]];
const Ratios = [1, 2, 2.625, 2.75, 3];

for (const [width, height] of Phones) {
  test(`on a ${width} x ${height} phone, upright and turned, at every density the window is all on screen`, async () => {
    for (const deviceScaleFactor of Ratios) {
      for (const [w, h] of [[width, height], [height, width]]) {
        const viewport = { width: w, height: h, deviceScaleFactor, isMobile: true, hasTouch: true };
        const calc = await CalcPage.open(env, { viewport });
        const { windows: [frame], sideways } = await frames(calc);
        const where = `${w} x ${h} at ${deviceScaleFactor}: ${JSON.stringify(frame)}`;
        assert.equal(sideways, 0, where);
        assert.ok(frame.left >= 0 && frame.top >= 0 && frame.right <= w && frame.bottom <= h, where);
        if (h > w) assert.ok(frame.width >= 0.9 * w, where);
        assert.deepEqual(calc.errors, []);
        await calc.close();
      }
    }
  });
}

test('at a fraction of device pixels every program pixel is a block of them, none blended', async () => {
  const expected = runHeadless('screenshot start.png\n').pictures['start.png'];
  const calc = await CalcPage.open(env, { viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true } });
  const { ratio } = await frames(calc);
  assert.notEqual(ratio.num % ratio.den, 0, 'a fractional scale');
  const canvas = await calc.canvasPixels();
  assert.equal(pictureDifference(canvas, scaleBy(expected, ratio.num, ratio.den)), null);
  assert.deepEqual(calc.errors, []);
  await calc.close();
});

test('the About box and a message box on an upright phone lie on screen, over the calculator', async () => {
  const viewport = { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
  for (const open of ['menu Help About Tallix...', 'click 390 80']) {
    const calc = await CalcPage.open(env, { viewport });
    await calc.command(open);
    const { windows: [main, box], sideways } = await frames(calc);
    assert.ok(box, open);
    assert.equal(sideways, 0, open);
    assert.ok(box.left >= 0 && box.right <= viewport.width && box.bottom <= viewport.height, `${open}: ${JSON.stringify(box)}`);
    assert.ok(box.left >= main.left && box.right <= main.right, `${open} lies within the calculator's width`);
    assert.deepEqual(calc.errors, []);
    await calc.close();
  }
});

test('Larger and Smaller change the scale by whole steps, the choice outlasts a reload, and the page redraws crisp', async () => {
  const calc = await CalcPage.open(env, { viewport: { width: 1280, height: 800, deviceScaleFactor: 1 } });
  await calc.command('press 117');
  const expected = runHeadless('press 117\nscreenshot three.png\n').pictures['three.png'];
  const scale = () => calc.page.evaluate(() => window.tallix.scale);
  assert.equal(await scale(), 2);
  await calc.page.click('#larger');
  assert.equal(await scale(), 3);
  assert.equal(pictureDifference(await calc.canvasPixels(), scaleBy(expected, 3, 1)), null);
  await calc.page.reload();
  await calc.started();
  assert.equal(await scale(), 3, 'remembered');
  await calc.page.click('#smaller');
  await calc.page.click('#smaller');
  assert.equal(await scale(), 1);
  assert.equal(await calc.page.$eval('#smaller', (b) => b.disabled), true, 'nothing smaller than one device pixel a pixel');
  const atOne = await calc.canvasPixels();
  await calc.page.click('#larger');
  assert.equal(await scale(), 2);
  assert.equal(await calc.page.evaluate(() => localStorage.getItem('tallix-size')), null, 'back at the default');
  // A zoom of the browser is a change of density: the same pixels, drawn again at the scale that fits.
  await calc.page.setViewport({ width: 640, height: 400, deviceScaleFactor: 2 });
  await calc.page.waitForFunction(() => window.tallix.scale === 2);
  assert.equal(pictureDifference(await calc.canvasPixels(), scaleBy(atOne, 2, 1)), null);
  assert.deepEqual(calc.errors, []);
  await calc.close();
});
