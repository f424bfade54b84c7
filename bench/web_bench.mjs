// The web page's figures for tallix_bench: headless Chromium loads the page and a blank canvas page from
// the same server in turn, each in a fresh browser context (no cache, no service worker), and prints the
// medians in ms on one line: navigation to the page's ready mark, the blank page's, and the program's
// own start-up inside the page (from its module's start, before the static constructors, to the ready
// mark at its first wait).
//   TALLIX_WEB_DIR=build/web TALLIX_NODE_MODULES=build/tests/web/node_modules node web_bench.mjs [ROUNDS]
import { cpSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { serve } from '../scripts/serve-web.mjs';

const webDir = process.env.TALLIX_WEB_DIR;
const modulesDir = process.env.TALLIX_NODE_MODULES;
if (!webDir || !modulesDir) throw new Error('TALLIX_WEB_DIR and TALLIX_NODE_MODULES must be set');
const puppeteer = createRequire(join(resolve(modulesDir), 'bench.js'))('puppeteer-core');
const rounds = Number(process.argv[2] || 15);

// The page's files and the blank page side by side, so that both come over the same server.
const dir = mkdtempSync(join(tmpdir(), 'tallix-web-bench-'));
cpSync(webDir, dir, { recursive: true });
writeFileSync(join(dir, 'blank.html'), `<!doctype html><html><head><meta charset="utf-8"><title>blank</title></head>
<body><canvas width="398" height="180"></canvas>
<script>addEventListener('load', () => performance.mark('tallix-ready'));</script></body></html>\n`);

// Marks the module's start: the first call into the instance is _initialize, which runs the static
// constructors before tallix_run.
const marker = () => {
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = async (...args) => {
    const result = await instantiate.apply(WebAssembly, args);
    const instance = result instanceof WebAssembly.Instance ? result : result.instance;
    const exports = { ...instance.exports };
    exports._initialize = (...callArgs) => {
      performance.mark('bench-start');
      return instance.exports._initialize(...callArgs);
    };
    const wrapped = { exports };
    return result instanceof WebAssembly.Instance ? wrapped : { module: result.module, instance: wrapped };
  };
};

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const { server, url } = await serve(dir, 0);
const browser = await puppeteer.launch({
  executablePath: process.env.TALLIX_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-dev-shm-usage'],
});
try {
  const load = async (path, withMarker) => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    if (withMarker) await page.evaluateOnNewDocument(marker);
    await page.goto(url + path);
    await page.waitForFunction(() => performance.getEntriesByName('tallix-ready').length > 0, { timeout: 30000 });
    const times = await page.evaluate(() => {
      const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
      return { ready: at('tallix-ready'), start: at('bench-start') };
    });
    await context.close();
    return times;
  };
  const page = [], blank = [], program = [];
  await load('index.html', true);   // the first load also warms the browser's own caches
  await load('blank.html', false);
  for (let i = 0; i < rounds; ++i) {
    const times = await load('index.html', true);
    page.push(times.ready), program.push(times.ready - times.start);
    blank.push((await load('blank.html', false)).ready);
  }
  console.log(`${median(page).toFixed(3)} ${median(blank).toFixed(3)} ${median(program).toFixed(3)}`);
} finally {
  await browser.close();
  server.close();
  rmSync(dir, { recursive: true, force: true });
}
