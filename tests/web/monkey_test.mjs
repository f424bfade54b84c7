// A few thousand random clicks, keys, menu commands and clipboard texts played on the page and on
// tallix-headless side by side, the state compared after every one: the page must be the same program.
// The commands are chosen from what is on top at the time (a box takes clicks inside itself), so both
// get exactly the same input; a fixed seed makes every run the same.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { CalcPage, HeadlessSession, startBrowser } from './support/harness.mjs';

let env;
before(async () => (env = await startBrowser()));
after(async () => env && env.close());

const Steps = Number(process.env.TALLIX_MONKEY_STEPS) || 2500;

function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const Codes = [];
for (let code = 100; code <= 153; ++code) {
  const row = Math.floor((code - 100) / 9), column = (code - 100) % 9;
  if (code !== 113 && !(row >= 4 && column <= 5)) Codes.push(code);
}
const Menus = ['menu Edit Copy', 'menu Edit Paste', 'menu Help About Tallix...'];
const Keys = ['enter', 'escape', 'space', 'up', 'down', 'left', 'right', 'f10', 'ctrl+insert', 'shift+insert',
  'alt+e', 'alt+h', 'c', 'p', '5'];
// No empty text: a browser, like SDL, cannot tell an empty clipboard text from none, where the driver's
// clipboard can.
const Texts = ['7', '-3.25', '1e308', 'FF', '10101', '12.34.56', ' 12 ', 'é€π', '0000000000000012.25', '1.5e'];

// The registers may differ in their last bits: the page's C library (WebAssembly's) computes sin, exp,
// pow and the others to within an ulp as the desktop's does, but not always to the same ulp. Everything
// else, the text the display shows first of all, must be the same.
function sameState(page, reference) {
  const close = (a, b) => {
    if (a === b) return true;
    const x = Number(a), y = Number(b);
    return Number.isFinite(x) && Number.isFinite(y) && Math.abs(x - y) <= 1e-12 * Math.max(Math.abs(x), Math.abs(y), 1e-300);
  };
  return Object.keys(reference).every((key) => (['X', 'Y', 'Z', 'T'].includes(key) ? close(page[key], reference[key]) : page[key] === reference[key])) &&
    Object.keys(page).length === Object.keys(reference).length;
}

test(`${Steps} random steps leave the page and tallix-headless in the same state after each`, async () => {
  const next = random(20261220);
  const pick = (items) => items[Math.floor(next() * items.length)];
  const between = (low, high) => low + Math.floor(next() * (high - low + 1));
  const calc = await CalcPage.open(env);
  const driver = new HeadlessSession();
  const played = [];
  try {
  for (let step = 0; step < Steps; ++step) {
    const active = await calc.page.evaluate(() => window.tallix.activeWindow());
    const onMain = active.clientY > 0;   // only the main window has a menu bar
    const roll = next();
    let line;
    // A box may lie over keys, where the page's click would reach the box: presses wait until it is closed.
    if (roll < 0.35) line = onMain ? `press ${pick(Codes)}` : 'key escape';
    else if (roll < 0.6) line = `click ${between(0, active.width - 1)} ${between(-active.clientY, active.height - active.clientY - 1)}`;
    else if (roll < 0.75) line = `key ${pick(Keys)}`;
    else if (roll < 0.82 && onMain) line = pick(Menus);
    else if (roll < 0.86) line = `clipboard-set ${pick(Texts)}`;
    else if (roll < 0.9 && onMain) line = `click ${between(384, 397)} ${between(0, 159)}`;
    else line = 'key escape';
    played.push(line);
    await calc.command(line);
    driver.send(line);
    const [page, reference] = [await calc.command('state'), await driver.state()];
    if (!sameState(page, reference))
      assert.deepEqual(page, reference, `after step ${step + 1}; the last steps were:\n${played.slice(-12).join('\n')}`);
  }
  } finally {
    await driver.end();
    await calc.close();
  }
  assert.deepEqual(calc.errors, []);
});
