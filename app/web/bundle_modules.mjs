#!/usr/bin/env node
// node bundle_modules.mjs FOLDER ENTRY: makes the module ENTRY of FOLDER (tallix.js) one file with the
// modules it imports, and removes those from FOLDER. A browser then fetches the page's script as one
// file beside the program, instead of one answer per module, each from a host that may be slow to answer.
// Each module imported keeps its own scope (a function that returns what it exports), so that two
// modules may use the same name for their own things; the file asks to be compiled whole as it loads.
// What it understands is what the page's modules write: `import { a, b as c } from './m.js';` at the
// start of a line, and `export` before a function, class, const, let or var; anything else of import or
// export is refused with its file's name, as is a circle of imports.
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, posix } from 'node:path';
import { fileURLToPath } from 'node:url';

// Chromium then compiles every function of the file while it streams the file in, on another thread,
// instead of each at its first call on the page's: at start-up nearly all of them are called. Other
// browsers read a comment.
const EagerHint = '//# allFunctionsCalledOnLoad';
const ImportLine = /^import\s*\{([^}]*)\}\s*from\s*'\.\/([^']+)';?[ \t]*$/gm;
const Declaration = /^export\s+((?:async\s+)?function\*?|class|const|let|var)\s+([A-Za-z_$][\w$]*)/gm;

// The imports of a module's text: [{ line, file, names: [[imported, local]] }].
function importsOf(text, file) {
  const found = [...text.matchAll(ImportLine)].map((m) => ({
    line: m[0],
    file: posix.normalize(m[2]),
    names: m[1].split(',').map((n) => n.trim()).filter(Boolean).map((n) => {
      const [imported, local = imported] = n.split(/\s+as\s+/);
      return [imported, local];
    }),
  }));
  const others = text.split('\n').filter((l) => /^import\b/.test(l) && !found.some((f) => f.line === l));
  if (others.length) throw new Error(`${file}: an import the bundler does not understand: ${others[0]}`);
  return found;
}

// A module's text with its imports taken from the bundled modules' scopes.
function withImports(text, imports, scopeOf) {
  for (const { line, file, names } of imports) {
    const bindings = names.map(([imported, local]) => (imported === local ? local : `${imported}: ${local}`));
    text = text.replace(line, `const { ${bindings.join(', ')} } = ${scopeOf(file)};`);
  }
  return text;
}

export function bundleModules(dir, entry) {
  const scopes = new Map();   // module file -> the name of the constant holding its exports, in order
  const parts = [];
  const visiting = new Set();
  const scopeOf = (file) => `module_${file.replace(/[^\w$]/g, '_')}`;
  const add = (file) => {
    if (scopes.has(file)) return;
    if (visiting.has(file)) throw new Error(`${file}: modules that import each other cannot be bundled`);
    visiting.add(file);
    const text = readFileSync(join(dir, file), 'utf8');
    const imports = importsOf(text, file);
    for (const i of imports) add(i.file);
    const exported = [...text.matchAll(Declaration)].map((m) => m[2]);
    const body = withImports(text, imports, scopeOf).replace(Declaration, (all, kind, name) => `${kind} ${name}`);
    if (/^export\b/m.test(body)) throw new Error(`${file}: an export the bundler does not understand`);
    parts.push(`// ${file}\nconst ${scopeOf(file)} = (() => {\n${body}\nreturn { ${exported.join(', ')} };\n})();\n`);
    scopes.set(file, scopeOf(file));
    visiting.delete(file);
  };
  const text = readFileSync(join(dir, entry), 'utf8');
  const imports = importsOf(text, entry);
  visiting.add(entry);
  for (const i of imports) add(i.file);
  writeFileSync(join(dir, entry), `${EagerHint}\n${parts.join('\n')}\n${withImports(text, imports, scopeOf)}`);
  for (const file of scopes.keys()) rmSync(join(dir, file));
  return [...scopes.keys()];
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const [dir, entry] = process.argv.slice(2);
  if (!dir || !entry) {
    console.error('usage: bundle_modules.mjs FOLDER ENTRY');
    process.exit(2);
  }
  bundleModules(dir, entry);
}
