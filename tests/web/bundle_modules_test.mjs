// tallix.js and its modules made one file: each module's own names kept apart, a module two others import
// bundled once, renamed imports, the bundled files gone; and what it cannot bundle refused.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, test } from 'node:test';

import { bundleModules } from '../../app/web/bundle_modules.mjs';

const root = mkdtempSync(join(tmpdir(), 'tallix-bundle-'));
after(() => rmSync(root, { recursive: true, force: true }));

function folder(name, files) {
  const dir = join(root, name);
  mkdirSync(dir);
  for (const [file, body] of Object.entries(files)) writeFileSync(join(dir, file), body);
  return dir;
}

test('the entry and the modules it imports become one module that works as they did', async () => {
  // a and b each have a `helper` of their own; b is imported by both the entry and a.
  const dir = folder('works', {
    'main.js': "import { twice as double } from './a.js';\nimport { helper as bHelper, count } from './b.js';\n" +
      'export const run = () => `${double(3)} ${bHelper()} ${count()}`;\n',
    'a.js': "import { helper as b } from './b.js';\nfunction helper(x) { return x * 2; }\n" +
      'export function twice(x) { return `${helper(x)}${b()}`; }\n',
    'b.js': "let calls = 0;\nexport const helper = () => { calls += 1; return 'b'; };\n" +
      'export function count() { return calls; }\n',
  });
  assert.deepEqual(bundleModules(dir, 'main.js').sort(), ['a.js', 'b.js']);
  assert.ok(!existsSync(join(dir, 'a.js')) && !existsSync(join(dir, 'b.js')));
  const text = readFileSync(join(dir, 'main.js'), 'utf8');
  assert.equal(text.match(/\/\/ b\.js/g).length, 1, 'b is bundled once');
  assert.ok(text.startsWith('//# allFunctionsCalledOnLoad\n'), 'Chromium compiles it whole as it loads');
  const { run } = await import(pathToFileURL(join(dir, 'main.js')).href);
  assert.equal(run(), '6b b 2');
});

test('what the bundler does not understand is refused, naming the file', () => {
  const cases = [
    ['circle', { 'main.js': "import { a } from './a.js';\n", 'a.js': "import { b } from './b.js';\nexport const a = 1;\n",
      'b.js': "import { a } from './a.js';\nexport const b = a;\n" }, /import each other/],
    ['default', { 'main.js': "import a from './a.js';\n", 'a.js': 'export default 1;\n' }, /main\.js: an import/],
    ['export list', { 'main.js': "import { a } from './a.js';\n", 'a.js': 'const a = 1;\nexport { a };\n' },
      /a\.js: an export/],
  ];
  for (const [name, files, message] of cases) {
    const dir = folder(name.replace(' ', '-'), files);
    assert.throws(() => bundleModules(dir, 'main.js'), message, name);
    assert.ok(existsSync(join(dir, 'a.js')), `${name}: nothing removed`);
  }
});
