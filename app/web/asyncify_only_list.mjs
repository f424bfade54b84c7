// Lists the functions of a linked program that can be on the stack while it waits in one of the given
// imports: those that call one of them, directly or through other functions. An indirect call may reach
// any function of the table with the call's signature. asyncify instruments only these, so the rest of
// the program runs as fast and as small as it would without suspending.
//   node asyncify_only_list.mjs program.wat module.import[,module.import...] list.txt
// program.wat is wasm-dis's text of a program linked with its (unmangled) function names.
import { readFileSync, writeFileSync } from 'node:fs';

const [watPath, importList, outPath] = process.argv.slice(2);
const text = readFileSync(watPath, 'utf8');
const name = String.raw`\$([^\s()]+)`;

// The signature of each declared type, and of each function, as "params -> results".
const typeSignature = new Map();
for (const m of text.matchAll(new RegExp(String.raw`^ \(type ${name} \(func([^\n]*)\)\)$`, 'gm'))) {
  const params = [...m[2].matchAll(/\(param ([^)]*)\)/g)].map((p) => p[1].trim()).join(' ');
  const results = [...m[2].matchAll(/\(result ([^)]*)\)/g)].map((r) => r[1].trim()).join(' ');
  typeSignature.set(m[1], `${params} -> ${results}`);
}

const imports = new Set();
const wanted = new Set(importList.split(','));
for (const m of text.matchAll(new RegExp(String.raw`^ \(import "([^"]+)" "([^"]+)" \(func ${name}`, 'gm'))) {
  if (wanted.delete(`${m[1]}.${m[2]}`)) imports.add(m[3]);
}
if (wanted.size) throw new Error(`no such import: ${[...wanted].join(', ')}`);

// Each function's callees: direct calls by name, indirect ones by signature.
const signatureOf = new Map();
const calls = new Map();
const indirect = new Map();
let current = null;
for (const line of text.split('\n')) {
  const header = line.match(new RegExp(String.raw`^ \(func ${name}(.*)$`));
  if (header) {
    current = header[1];
    const params = [...header[2].matchAll(/\(param \$\S+ ([^)]*)\)/g)].map((p) => p[1]).join(' ');
    const results = [...header[2].matchAll(/\(result ([^)]*)\)/g)].map((r) => r[1].trim()).join(' ');
    signatureOf.set(current, `${params} -> ${results}`);
    calls.set(current, new Set());
    indirect.set(current, new Set());
    continue;
  }
  if (!current) continue;
  if (/^ \(/.test(line)) current = null;   // the next top-level item
  else {
    for (const m of line.matchAll(new RegExp(String.raw`\((?:return_)?call ${name}`, 'g'))) calls.get(current).add(m[1]);
    for (const m of line.matchAll(new RegExp(String.raw`\((?:return_)?call_indirect (?:\$\S+ )?\(type ${name}\)`, 'g'))) {
      const signature = typeSignature.get(m[1]);
      if (!signature) throw new Error(`unknown type ${m[1]}`);
      indirect.get(current).add(signature);
    }
  }
}

// What the table holds, by signature.
const tableBySignature = new Map();
for (const m of text.matchAll(/^ \(elem [^\n]*$/gm)) {
  for (const f of m[0].matchAll(new RegExp(name, 'g'))) {
    const signature = signatureOf.get(f[1]);
    if (!signature) continue;   // the table's own name, a global or an import
    if (!tableBySignature.has(signature)) tableBySignature.set(signature, new Set());
    tableBySignature.get(signature).add(f[1]);
  }
}

// Callers of each function, then everything that can reach an import.
const callers = new Map();
const addCaller = (callee, caller) => {
  if (!callers.has(callee)) callers.set(callee, new Set());
  callers.get(callee).add(caller);
};
for (const [caller, callees] of calls) for (const callee of callees) addCaller(callee, caller);
for (const [caller, signatures] of indirect) {
  for (const signature of signatures) for (const callee of tableBySignature.get(signature) ?? []) addCaller(callee, caller);
}
const reached = new Set();
const pending = [...imports];
while (pending.length) {
  for (const caller of callers.get(pending.pop()) ?? []) {
    if (!reached.has(caller)) reached.add(caller), pending.push(caller);
  }
}
if (!reached.size) throw new Error('nothing calls the imports');

// wasm-dis escapes a name's other characters as \hh; asyncify wants the names themselves, on one line
// between commas (it tells a comma within a name's brackets from one between names).
const unescape = (s) => s.replace(/\\([0-9a-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
writeFileSync(outPath, [...reached].map(unescape).sort().join(',') + '\n');
console.log(`${reached.size} of ${signatureOf.size} functions can wait`);
