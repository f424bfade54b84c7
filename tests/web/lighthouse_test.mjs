// Lighthouse on the page as a phone sees it (its mobile preset, its default): accessibility, best
// practices and SEO must each score 100. Its performance score moves from run to run; make bench has it.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { startBrowser } from './support/harness.mjs';

const { default: lighthouse } = await import(pathToFileURL(join(process.env.TALLIX_NODE_MODULES, 'lighthouse/core/index.js')));

let env;
before(async () => (env = await startBrowser()));
after(async () => env && env.close());

test('Lighthouse scores the page 100 for accessibility, best practices and SEO', async () => {
  const port = Number(new URL(env.browser.wsEndpoint()).port);
  const categories = ['accessibility', 'best-practices', 'seo'];
  const { lhr } = await lighthouse(env.url, { port, output: 'json', logLevel: 'error', onlyCategories: categories });
  const failed = [];
  for (const id of categories) {
    const category = lhr.categories[id];
    for (const { id: audit, weight } of category.auditRefs) {
      const result = lhr.audits[audit];
      if (weight > 0 && result.score !== null && result.score < 1) failed.push(`${id}: ${audit} (${result.title})`);
    }
  }
  const scores = Object.fromEntries(categories.map((id) => [id, Math.round(lhr.categories[id].score * 100)]));
  console.log(`Lighthouse: ${JSON.stringify(scores)}`);
  assert.deepEqual(failed, []);
  assert.deepEqual(Object.values(scores), [100, 100, 100]);
});
