// The page as a host serves it: the first visit downloads each file once, compressed; and a new build
// reaches a page that has run an older one, even from a host that lets browsers cache every file.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { layOutPage } from '../../app/web/page_folder.mjs';
import { serve } from '../../scripts/serve-web.mjs';
import { CalcPage, engine, startBrowser, webDir } from './support/harness.mjs';

const plainDir = process.env.TALLIX_WEB_PLAIN_DIR;
const template = new URL('../../platform/backends/web/sw.js.in', import.meta.url).pathname;

let env, scratch;
before(async () => {
  env = await startBrowser();
  scratch = mkdtempSync(join(tmpdir(), 'tallix-hosting-'));
});
after(async () => {
  if (env) await env.close();
  rmSync(scratch, { recursive: true, force: true });
});

const sha256 = (data) => createHash('sha256').update(data).digest('hex');

// Resolves once this page's worker controls it and has filled its cache: the names of the caches then.
async function workerReady(page, cache = null) {
  await page.waitForFunction(async (wanted) => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    return wanted ? names.length === 1 && names[0] === wanted : names.length === 1;
  }, { polling: 100, timeout: 20000 }, cache);
  return page.evaluate(() => caches.keys());
}

// The address opened first may have a query: the page under it is the one the worker keeps.
for (const query of ['', '?scale=2']) {
  test(`the first visit${query && ` to ${query}`} fetches each file once, compressed, and less than 200 KB in all`, async () => {
    env.log.length = 0;
    const calc = await CalcPage.open(env, { query });
    await workerReady(calc.page);
    const paths = env.log.map((entry) => entry.path);
    assert.deepEqual(paths.filter((path, i) => paths.indexOf(path) !== i), [], 'nothing fetched twice');
    const wasm = env.log.find((entry) => entry.path.endsWith('.wasm'));
    assert.ok(wasm && ['br', 'gzip'].includes(wasm.encoding), `tallix.wasm sent as ${wasm && wasm.encoding}`);
    const bytes = env.log.reduce((sum, entry) => sum + entry.bytes, 0);
    console.log(`first visit (${engine}): ${env.log.length} requests, ${bytes} bytes of content`);
    assert.ok(bytes < 200000, `${bytes} bytes`);
    assert.deepEqual(calc.errors, []);
    await calc.close();
  });
}

// A second build made as the build makes one: the same files with tallix.wasm changed (a custom section
// more), laid out again. Nothing else of the page changes by hand.
function secondBuild() {
  const plain = join(scratch, 'plain'), out = join(scratch, 'second');
  rmSync(plain, { recursive: true, force: true });
  cpSync(plainDir, plain, { recursive: true });
  const name = Buffer.from('tallix-build'), body = Buffer.from('second');
  const section = Buffer.concat([Buffer.from([0, 1 + name.length + body.length, name.length]), name, body]);
  writeFileSync(join(plain, 'tallix.wasm'), Buffer.concat([readFileSync(join(plain, 'tallix.wasm')), section]));
  const { build, renamed } = layOutPage(plain, template, out);
  return { dir: out, cache: `tallix-${build}`, wasm: renamed.get('tallix.wasm') };
}

// What the page runs: the WebAssembly it loaded, by name.
const loadedWasm = (page) =>
  page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.slice(1)).filter((n) => n.endsWith('.wasm')));

for (const maxAge of [20, 600]) {
  test(`a new build reaches the page by the second load after it, from a host that sends max-age=${maxAge} on every file`, async () => {
    const second = secondBuild();
    const host = await serve(webDir, 0, '127.0.0.1', { maxAge });
    const context = await env.browser.createBrowserContext();
    try {
      const calc = await CalcPage.open({ browser: env.browser, url: host.url }, { context });
      const [firstCache] = await workerReady(calc.page);
      const firstWasm = await loadedWasm(calc.page);
      assert.notDeepEqual(firstWasm, [second.wasm]);

      host.setRoot(second.dir);
      // The first load after the new build may still show the old one; its new worker comes meanwhile
      // and the page says a new version is ready.
      await calc.page.reload();
      await calc.started();
      await workerReady(calc.page, second.cache);
      const shown = await loadedWasm(calc.page);
      if (shown[0] !== second.wasm)
        await calc.page.waitForFunction(() => /new version of Tallix is ready/.test(document.getElementById('status').textContent));
      // The new cache holds the new build's files, every one of them: none came from the browser's
      // cache of the old build (index.html has the same name in both).
      const cached = await calc.page.evaluate(async (name) => {
        const cache = await caches.open(name), files = {};
        for (const request of await cache.keys()) {
          const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', await (await cache.match(request)).arrayBuffer()));
          files[new URL(request.url).pathname.slice(1) || 'index.html'] = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
        }
        return files;
      }, second.cache);
      assert.notEqual(second.cache, firstCache);
      assert.ok(Object.keys(cached).length > 2, JSON.stringify(cached));
      for (const [file, digest] of Object.entries(cached)) assert.equal(digest, sha256(readFileSync(join(second.dir, file))), file);

      await calc.page.reload();
      await calc.started();
      assert.deepEqual(await loadedWasm(calc.page), [second.wasm]);
      assert.deepEqual(calc.errors, []);
      await calc.page.close();
    } finally {
      await context.close();
      await new Promise((resolve) => host.server.close(resolve));
    }
  });
}
