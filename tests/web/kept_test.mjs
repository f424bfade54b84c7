// The stack kept on request: with ?keep=1 or the page's switch, X, Y, Z, T and the modes outlast a reload,
// in the state file's text; a damaged text means a fresh start and one line on the console.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { CalcPage, startBrowser } from './support/harness.mjs';

let env;
before(async () => (env = await startBrowser()));
after(async () => env && env.close());

const kept = (calc) => calc.page.evaluate(() => localStorage.getItem('tallix-state'));

test('with ?keep=1 the stack and the modes outlast a reload, kept as soon as the program waits', async () => {
  const calc = await CalcPage.open(env, { query: '?keep=1' });
  for (const press of ['press 117', 'press 104', 'press 124', 'press 111']) await calc.command(press);   // 3 ENTER 4 HEX
  assert.match(await kept(calc), /^tallix-state 1\nX 4010000000000000\nY 4008000000000000\n/);
  await calc.page.reload();
  const state = await calc.started();
  assert.deepEqual([state.X, state.Y, state.NumberBase], ['4', '3', 16]);
  assert.deepEqual(calc.errors, []);
  await calc.close();
});

test('a damaged kept text gives a fresh start, one console line, and is replaced', async () => {
  const calc = await CalcPage.open(env, { query: '?keep=1' });
  await calc.page.evaluate(() => localStorage.setItem('tallix-state', 'tallix-state 1\nX nonsense\n'));
  const warnings = [];
  calc.page.on('console', (m) => ['warn', 'warning'].includes(m.type()) && warnings.push(m.text()));
  await calc.page.reload();
  const state = await calc.started();
  assert.equal(state.X, '0');
  assert.equal(warnings.length, 1, warnings.join('\n'));
  assert.match(warnings[0], /^tallix: not using the kept state in the page's storage \(line 2/);
  assert.match(await kept(calc), /^tallix-state 1\nX 0000000000000000\n/);
  await calc.close();
});

test('the switch keeps the stack from now on and remembers itself; off, it forgets what was kept', async () => {
  const calc = await CalcPage.open(env);
  await calc.command('press 117');
  await calc.command('press 104');
  assert.equal(await kept(calc), null, 'nothing kept unasked');
  await calc.page.click('#keep');
  await calc.command('press 124');
  assert.match(await kept(calc), /^tallix-state 1\nX 4010000000000000\n/);
  await calc.page.reload();
  const state = await calc.started();
  assert.equal(await calc.page.$eval('#keep', (box) => box.checked), true);
  assert.deepEqual([state.X, state.Y], ['4', '3']);
  await calc.page.click('#keep');
  assert.equal(await kept(calc), null);
  await calc.page.reload();
  assert.equal((await calc.started()).X, '0');
  assert.deepEqual(calc.errors, []);
  await calc.close();
});
