// The page's folder as the build lays it out: hashed names for every file but index.html and sw.js,
// every mention of a name rewritten, a change anywhere renaming what leads to it, and compressed copies
// that are the files. A small page of modules stands in for the real one.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { layOutPage } from '../../app/web/page_folder.mjs';

const template = new URL('../../platform/backends/web/sw.js.in', import.meta.url).pathname;
const root = mkdtempSync(join(tmpdir(), 'tallix-folder-'));
after(() => rmSync(root, { recursive: true, force: true }));

// Two modules that import each other, one of them loading the WebAssembly; a screenshot in a folder.
const Page = {
  'index.html': '<link rel="modulepreload" href="b.js"><script type="module">import { a } from \'./a.js\';</script>',
  'a.js': "import { b } from './b.js';\nexport const a = () => b();\n",
  'b.js': "import { a } from './a.js';\nexport const b = () => fetch('tallix.wasm');\n// nota.js and tallix.wasm.map are not names of this page\n",
  'tallix.wasm': '\0asm\x01\0\0\0',
  'manifest.webmanifest': '{ "screenshots": [{ "src": "screenshots/wide.png" }] }',
  'screenshots/wide.png': 'png',
};

function source(name, changes = {}) {
  const dir = join(root, name);
  for (const [file, body] of Object.entries({ ...Page, ...changes })) {
    mkdirSync(join(dir, file, '..'), { recursive: true });
    writeFileSync(join(dir, file), body);
  }
  return dir;
}

function layOut(name, changes) {
  const out = join(root, `${name}-out`);
  const { build, renamed } = layOutPage(source(name, changes), template, out);
  const read = (file) => readFileSync(join(out, file), 'utf8');
  return { out, build, renamed, read };
}

test('every file but index.html and sw.js is renamed by its hash, and each mention follows it', () => {
  const { out, renamed, read } = layOut('first');
  for (const name of Object.keys(Page).filter((n) => n !== 'index.html'))
    assert.match(renamed.get(name), /\.[0-9a-f]{16}\.[a-z]+$/, name);
  const index = read('index.html');
  assert.ok(index.includes(`href="${renamed.get('b.js')}"`) && index.includes(`from './${renamed.get('a.js')}'`), index);
  const b = read(renamed.get('b.js'));
  assert.ok(b.includes(`from './${renamed.get('a.js')}'`) && b.includes(`fetch('${renamed.get('tallix.wasm')}')`), b);
  assert.ok(b.includes('nota.js and tallix.wasm.map'), 'only whole names are rewritten');
  assert.ok(read(renamed.get('manifest.webmanifest')).includes(`"${renamed.get('screenshots/wide.png')}"`));
  // Only the new names are served.
  assert.deepEqual(readdirSync(out).filter((f) => /^(a|b)\.js|^tallix\.wasm$/.test(f)), []);
  // The worker keeps every file the page loads, but not the install dialog's screenshots.
  const worker = read('sw.js');
  for (const name of ['a.js', 'b.js', 'tallix.wasm', 'manifest.webmanifest']) assert.ok(worker.includes(`'./${renamed.get(name)}'`), name);
  assert.ok(!worker.includes('screenshots/'));
  assert.ok(!worker.includes('@'), 'every placeholder is filled');
});

test('a new tallix.wasm alone renames the modules that lead to it and gives a new page and worker', () => {
  const first = layOut('again');
  const second = layOut('changed', { 'tallix.wasm': '\0asm\x01\0\0\0\0\x02\x01B' });
  for (const name of ['tallix.wasm', 'a.js', 'b.js'])
    assert.notEqual(second.renamed.get(name), first.renamed.get(name), name);
  assert.equal(second.renamed.get('manifest.webmanifest'), first.renamed.get('manifest.webmanifest'));
  assert.notEqual(second.read('index.html'), first.read('index.html'));
  assert.notEqual(second.build, first.build);
  assert.notEqual(second.read('sw.js'), first.read('sw.js'));
  // The same sources lay out the same folder.
  assert.equal(layOut('again').build, first.build);
});

test('the compressed copies are the files', () => {
  const { out, renamed } = layOut('compressed', { 'a.js': `${Page['a.js']}${'// room to compress\n'.repeat(50)}` });
  const file = join(out, renamed.get('a.js'));
  const body = readFileSync(file);
  assert.deepEqual(brotliDecompressSync(readFileSync(`${file}.br`)), body);
  assert.deepEqual(gunzipSync(readFileSync(`${file}.gz`)), body);
});
