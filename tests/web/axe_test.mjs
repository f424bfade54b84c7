// axe-core on the page as it starts and with each of the program's boxes open: no violation of any rule
// it checks (WCAG A and AA and its best practices).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { CalcPage, startBrowser } from './support/harness.mjs';

const axeSource = readFileSync(join(process.env.TALLIX_NODE_MODULES, 'axe-core/axe.min.js'), 'utf8');

let env;
before(async () => (env = await startBrowser()));
after(async () => env && env.close());

// Each case: what opens on the page before axe looks; none for the page as it starts.
const Cases = [
  { name: 'the page as it starts', open: [] },
  { name: 'the About box open', open: ['menu Help About Tallix...'] },
  { name: 'the KeyHit 2 box open', open: ['click 390 80'] },
];

for (const { name, open } of Cases) {
  test(`axe-core finds nothing wrong with ${name}`, async () => {
    const calc = await CalcPage.open(env);
    for (const line of open) await calc.command(line);
    const boxOpen = await calc.page.evaluate(() => window.tallix.activeWindow().id !== window.tallix.mainWindow().id);
    assert.equal(boxOpen, open.length > 0);
    await calc.page.evaluate(axeSource);
    const violations = await calc.page.evaluate(async () => {
      const { violations } = await window.axe.run(document, { resultTypes: ['violations'] });
      return violations.map((v) => `${v.id} (${v.impact}): ${v.help}; ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    });
    assert.deepEqual(violations, []);
    assert.deepEqual(calc.errors, []);
    await calc.close();
  });
}
