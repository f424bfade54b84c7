// The page as a web app: the keyboard on the calculator from the start, nothing moving as it loads, the
// scale it picks (and ?scale=N), a phone-sized screen, working offline once loaded, and what installing
// it needs (a manifest with the program's icons).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { CalcPage, engine, pictureDifference, runHeadless, scaleBy, scaleUp, startBrowser } from './support/harness.mjs';

let env;
before(async () => (env = await startBrowser()));
after(async () => env && env.close());

const canvasBox = (calc) =>
  calc.page.evaluate(() => {
    const canvas = window.tallix.mainWindow().canvas;
    return { width: canvas.width, height: canvas.height, css: canvas.getBoundingClientRect().toJSON(), focused: document.activeElement === canvas };
  });

test('the calculator has the keyboard at once and nothing on the page moves as it loads', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    window.layoutShift = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.layoutShift += entry.value;
    }).observe({ type: 'layout-shift', buffered: true });
  });
  const calc = new CalcPage(page, context, true);
  page.on('pageerror', (error) => calc.errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && calc.errors.push(message.text()));
  await page.goto(env.url);
  await calc.started();
  const ready = await page.evaluate(() => performance.getEntriesByName('tallix-ready')[0].startTime);
  console.log(`from navigation to the calculator waiting for input: ${Math.round(ready)} ms`);
  assert.equal((await canvasBox(calc)).focused, true);
  // Keys reach the calculator without a click first: F10 marks the menu bar, Escape leaves it.
  const start = await calc.canvasPixels();
  await calc.command('key f10');
  assert.notEqual(pictureDifference(await calc.canvasPixels(), start), null, 'F10 reached the program');
  await calc.command('key escape');
  assert.equal(pictureDifference(await calc.canvasPixels(), start), null);
  // A click on the page beside the calculator leaves the keyboard with it.
  await page.mouse.click(5, 400);
  await calc.settled();
  assert.equal((await canvasBox(calc)).focused, true);
  assert.equal(await page.evaluate(() => window.layoutShift), 0);
  assert.equal(await page.title(), 'Tallix');
  assert.deepEqual(calc.errors, []);
  await calc.close();
});

test('with ?keyboard=1 typed keys press the keypad, as tallix-headless --keyboard has them', async () => {
  const script = ['key 1', 'key 2', 'key period', 'key 5', 'key enter', 'key 4', 'key plus', 'state',
    'key 3', 'key asterisk', 'key backspace', 'state'];
  const expected = runHeadless(`${script.join('\n')}\n`, ['--keyboard']).lines;
  const calc = await CalcPage.open(env, { query: '?keyboard=1' });
  const shown = [];
  for (const line of script) {
    const out = await calc.command(line);
    if (out) shown.push(out);
  }
  assert.deepEqual(shown, expected);
  assert.equal(shown[0].DisplayText, '16.5000');
  assert.deepEqual(calc.errors, []);
  await calc.close();
});

test('over the keypad the pointer is the program\'s own cursor, drawn at the scale', async () => {
  const calc = await CalcPage.open(env, { query: '?scale=2' });
  const point = await calc.page.evaluate(() => {
    const t = window.tallix, main = t.mainWindow(), [x, y] = t.keyCentre(126), origin = t.activeWindow();
    return t.pagePoint(main.id, origin.clientX + x, origin.clientY + y);
  });
  await calc.page.mouse.move(point[0], point[1]);
  await calc.settled();
  const cursor = await calc.page.evaluate(() => window.tallix.mainWindow().canvas.style.cursor);
  const match = /^url\("?(data:image\/png;base64,[^")]+)"?\) (\d+) (\d+), default$/.exec(cursor);
  assert.ok(match, cursor);
  const size = await calc.page.evaluate(async (url) => {
    const image = new Image();
    image.src = url;
    await image.decode();
    return [image.naturalWidth, image.naturalHeight];
  }, match[1]);
  assert.equal(size[0] % 2, 0);
  assert.ok(size[0] >= 32 && size[1] >= 32, `${size}`);
  assert.deepEqual(calc.errors, []);
  await calc.close();
});

// Each case: the screen, the query, and the whole scale the page must pick: the largest at which the
// window fits 90 % of the width and 80 % of the height.
const Scales = [
  { name: 'a desktop screen', viewport: { width: 1280, height: 800, deviceScaleFactor: 1 }, query: '', scale: 2 },
  { name: 'a large screen', viewport: { width: 1920, height: 1080, deviceScaleFactor: 1 }, query: '', scale: 4 },
  { name: 'a dense desktop screen', viewport: { width: 1280, height: 800, deviceScaleFactor: 2 }, query: '', scale: 5 },
  { name: '?scale=3', viewport: { width: 1280, height: 800, deviceScaleFactor: 1 }, query: '?scale=3', scale: 3 },
  { name: 'an unusable ?scale', viewport: { width: 1280, height: 800, deviceScaleFactor: 1 }, query: '?scale=0', scale: 2 },
  { name: 'a phone 412 pixels wide held upright', viewport: { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true }, query: '', scale: 2 },
];

for (const { name, viewport, query, scale } of Scales) {
  test(`on ${name} each program pixel is ${scale} x ${scale} device pixels and the window fits`, async () => {
    const calc = await CalcPage.open(env, { viewport, query });
    const box = await canvasBox(calc);
    const picture = await calc.page.evaluate(() => [window.tallix.mainWindow().width, window.tallix.mainWindow().height]);
    assert.equal(box.width, picture[0] * scale);
    assert.equal(box.height, picture[1] * scale);
    assert.ok(Math.abs(box.css.width - (picture[0] * scale) / viewport.deviceScaleFactor) < 0.01);
    if (!query) {
      const frame = await calc.page.evaluate(() => document.querySelector('.window').getBoundingClientRect().toJSON());
      assert.ok(frame.left >= 0 && frame.right <= viewport.width, `fits ${viewport.width} CSS pixels`);
      assert.ok(frame.bottom <= viewport.height, `fits ${viewport.height} CSS pixels`);
    }
    const overflow = await calc.page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    if (!query) assert.equal(overflow, 0, 'no sideways scrolling');
    assert.deepEqual(calc.errors, []);
    await calc.close();
  });
}

test('nothing scrolls up and down on a small screen', async () => {
  const calc = await CalcPage.open(env, { viewport: { width: 360, height: 640, deviceScaleFactor: 1 } });
  const extraHeight = await calc.page.evaluate(() => document.documentElement.scrollHeight - document.documentElement.clientHeight);
  assert.equal(extraHeight, 0);
  assert.deepEqual(calc.errors, []);
  await calc.close();
});

test('a phone turned upright draws the same pixels at the scale that now fills its width', async () => {
  const calc = await CalcPage.open(env, { viewport: { width: 800, height: 400, deviceScaleFactor: 3, isMobile: true, hasTouch: true } });
  await calc.command('press 117');
  const expected = runHeadless('press 117\nscreenshot three.png\n').pictures['three.png'];
  assert.equal(await calc.page.evaluate(() => window.tallix.scale), 4);
  assert.equal(pictureDifference(await calc.canvasPixels(), scaleUp(expected, 4)), null);
  await calc.page.setViewport({ width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await calc.page.waitForFunction(() => window.tallix.scale < 4);
  const ratio = await calc.page.evaluate(() => window.tallix.ratio);
  assert.equal(pictureDifference(await calc.canvasPixels(), scaleBy(expected, ratio.num, ratio.den)), null);
  const box = await canvasBox(calc);
  assert.ok(box.css.right <= 360 && box.css.width >= 0.9 * 360 - 2, `${box.css.width} CSS pixels wide`);
  assert.deepEqual(calc.errors, []);
  await calc.close();
});

// Headless Firefox refuses the touches its driver would synthesize (an illegal-value error inside it).
test('a tap on a phone presses the key under it', { skip: engine === 'firefox' && 'Firefox synthesizes no touches here' }, async () => {
  const calc = await CalcPage.open(env, { viewport: { width: 400, height: 800, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true } });
  const point = await calc.page.evaluate(() => {
    const t = window.tallix, main = t.mainWindow(), [x, y] = t.keyCentre(117), origin = t.activeWindow();
    return t.pagePoint(main.id, origin.clientX + x, origin.clientY + y);
  });
  await calc.page.touchscreen.tap(point[0], point[1]);
  assert.equal((await calc.settled()).DisplayText, '3');
  await calc.close();
});

test('once loaded the page works offline, from the service worker\'s cache', async () => {
  const calc = await CalcPage.open(env);
  await calc.page.evaluate(() => navigator.serviceWorker.ready);
  env.setOffline(true);
  try {
    await calc.page.reload();
    await calc.started();
    await calc.command('press 117');
    assert.equal((await calc.command('state')).DisplayText, '3');
  } finally {
    env.setOffline(false);
  }
  await calc.close();
});

test('the manifest makes it installable with the richer dialog: an id, the program\'s icons up to 512 pixels, one of them maskable, and screenshots narrow and wide', async () => {
  // The browser's own profile: a page in a private context can never be installed.
  const calc = await CalcPage.open(env, { context: env.browser.defaultBrowserContext() });
  const manifest = await calc.page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const response = await fetch(link.href);
    const body = await response.json();
    const measure = async (list) => {
      const images = [];
      for (const { src, sizes, purpose, form_factor: form } of list) {
        const image = new Image();
        image.src = new URL(src, link.href);
        await image.decode();
        const { naturalWidth: width, naturalHeight: height } = image;
        // What a mask may cut: a transparent pixel anywhere, or a pixel unlike the corner's outside the
        // circle of 80% of the side that every mask keeps.
        let cut = null;
        if (purpose === 'maskable') {
          const canvas = new OffscreenCanvas(width, height), context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          const data = context.getImageData(0, 0, width, height).data;
          for (let i = 0; i < data.length && cut === null; i += 4) {
            const x = (i / 4) % width, y = Math.floor(i / 4 / width);
            const outside = Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) > 0.4 * width;
            if (data[i + 3] !== 255 || (outside && [0, 1, 2].some((c) => data[i + c] !== data[c]))) cut = [x, y];
          }
        }
        images.push({ sizes, purpose, form, width, height, cut });
      }
      return images;
    };
    return { type: response.headers.get('content-type'), id: body.id, name: body.name, display: body.display,
      start: body.start_url, icons: await measure(body.icons), screenshots: await measure(body.screenshots) };
  });
  assert.equal(manifest.type, 'application/manifest+json');
  assert.equal(manifest.name, 'Tallix');
  assert.equal(manifest.display, 'standalone');
  assert.ok(manifest.start);
  assert.ok(manifest.id);
  assert.ok(manifest.icons.some((i) => i.width >= 512 && !i.purpose));
  const maskable = manifest.icons.filter((i) => i.purpose === 'maskable');
  assert.ok(maskable.some((i) => i.width >= 512));
  for (const icon of maskable) assert.equal(icon.cut, null, 'the maskable icon loses nothing to a mask');
  for (const image of [...manifest.icons, ...manifest.screenshots]) assert.equal(image.sizes, `${image.width}x${image.height}`);
  const narrow = manifest.screenshots.find((s) => s.form === 'narrow'), wide = manifest.screenshots.find((s) => s.form === 'wide');
  assert.ok(narrow && narrow.height > narrow.width, 'a phone-shaped screenshot');
  assert.ok(wide && wide.width > wide.height, 'a desktop-shaped screenshot');
  // Firefox installs no web apps: only Chromium has a verdict to ask for.
  if (engine === 'chromium') {
    const session = await calc.page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  }
  await calc.close();
});
