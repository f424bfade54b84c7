#!/usr/bin/env node
// node page_folder.mjs SOURCE WORKER_TEMPLATE OUT: lays out the web page's folder OUT from the folder of
// its plain files SOURCE, for hosts that may cache anything for any time:
// - every file but index.html gets its content's hash in its name (tallix.js: tallix.0123456789abcdef.js),
//   and every mention of a name in the text files (imports, links, the manifest's icons) is rewritten to
//   the hashed name. A file's hash covers what it mentions too, so a new tallix.wasm renames tallix.js,
//   which names it, and so changes index.html. A hashed name always means the same bytes: any cache may
//   keep it for ever.
// - sw.js is written from WORKER_TEMPLATE with the build's name, the hashed files it keeps, and the
//   digest of index.html, the one file whose name cannot change (it is the address users open).
// - each text file and the WebAssembly get a Brotli (NAME.br) and a gzip (NAME.gz) copy, for hosts that
//   send a compressed copy when the browser accepts it.
// The files are found in SOURCE, not listed here, so a new module of the page needs nothing of this.
import { createHash } from 'node:crypto';
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, posix } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const Unhashed = new Set(['index.html', 'sw.js']);
const TextTypes = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.svg', '.txt']);
const Compressed = new Set([...TextTypes, '.wasm']);
// Files the page itself never loads: the install dialog shows them, so they are not kept offline.
const NotKept = /^screenshots\//;

const sha256 = (data) => createHash('sha256').update(data).digest('hex');
const extension = (name) => posix.extname(name);

function filesIn(root, prefix = '') {
  const found = [];
  for (const entry of readdirSync(join(root, prefix), { withFileTypes: true })) {
    const name = prefix ? `${prefix}/${entry.name}` : entry.name;
    if (entry.isDirectory()) found.push(...filesIn(root, name));
    else if (entry.isFile()) found.push(name);
  }
  return found.sort();
}

const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// A mention of `name` as a page refers to it: in quotes, as "./name", or after a slash, and ending where
// the URL ends (a quote, a query, a fragment, a bracket).
function mention(name) {
  return new RegExp(`(?<=["'\`(/=])${escape(name)}(?=["'\`?#)\\s>])`, 'g');
}

// The files of SOURCE, their contents, and the mentions of each text file (names of other files).
export function readPage(source) {
  const names = filesIn(source);
  const files = new Map(names.map((name) => [name, readFileSync(join(source, name))]));
  const patterns = new Map(names.map((name) => [name, mention(name)]));
  const mentions = new Map();
  for (const [name, body] of files) {
    const found = [];
    if (TextTypes.has(extension(name))) {
      const text = body.toString('utf8');
      for (const [other, pattern] of patterns) if (other !== name && text.search(pattern) >= 0) found.push(other);
    }
    mentions.set(name, found);
  }
  return { names, files, mentions };
}

// The hashed name of each file but index.html and sw.js: its own bytes and those of every file it
// mentions, directly or through others (modules may import each other in a circle).
function hashedNames({ names, files, mentions }) {
  const renamed = new Map();
  for (const name of names) {
    if (Unhashed.has(name)) continue;
    const reached = new Set([name]);
    const stack = [name];
    while (stack.length)
      for (const next of mentions.get(stack.pop()))
        if (!reached.has(next)) {
          reached.add(next);
          stack.push(next);
        }
    const digest = createHash('sha256');
    for (const file of [...reached].sort()) digest.update(`${file}\0${sha256(files.get(file))}\n`);
    const hash = digest.digest('hex').slice(0, 16);
    const ext = extension(name);
    renamed.set(name, `${name.slice(0, name.length - ext.length)}.${hash}${ext}`);
  }
  return renamed;
}

function rewritten(name, body, mentioned, renamed) {
  if (!mentioned.length) return body;
  let text = body.toString('utf8');
  for (const other of mentioned) if (renamed.has(other)) text = text.replace(mention(other), renamed.get(other));
  return Buffer.from(text, 'utf8');
}

function compressCopies(path, body) {
  const brotli = brotliCompressSync(body, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: body.length,
      [constants.BROTLI_PARAM_MODE]: extension(path) === '.wasm' ? constants.BROTLI_MODE_GENERIC : constants.BROTLI_MODE_TEXT,
    },
  });
  const gzip = gzipSync(body, { level: 9 });
  // A copy no smaller than the file would only cost the host a look-up.
  if (brotli.length < body.length) writeFileSync(`${path}.br`, brotli);
  if (gzip.length < body.length) writeFileSync(`${path}.gz`, gzip);
}

export function layOutPage(source, workerTemplate, out) {
  const page = readPage(source);
  if (!page.files.has('index.html')) throw new Error(`${source} has no index.html`);
  const renamed = hashedNames(page);
  rmSync(out, { recursive: true, force: true });
  const written = new Map();
  for (const name of page.names) {
    if (name === 'sw.js') continue;
    const target = renamed.get(name) || name;
    written.set(target, rewritten(name, page.files.get(name), page.mentions.get(name), renamed));
  }
  const kept = [...renamed.values()].filter((name) => !NotKept.test(name)).sort();
  const pageDigest = sha256(written.get('index.html'));
  const template = readFileSync(workerTemplate, 'utf8');
  const build = sha256(`${pageDigest}\n${kept.join('\n')}\n${sha256(template)}`).slice(0, 16);
  const worker = template
    .replaceAll('@BUILD@', build)
    .replaceAll('@PAGE_SHA256@', pageDigest)
    .replaceAll('@FILES@', kept.map((name) => `  './${name}',\n`).join(''));
  written.set('sw.js', Buffer.from(worker, 'utf8'));
  for (const [name, body] of written) {
    const path = join(out, name);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, body);
    if (Compressed.has(extension(name))) compressCopies(path, body);
  }
  return { build, renamed };
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const [source, template, out] = process.argv.slice(2);
  if (!out) {
    console.error('usage: page_folder.mjs SOURCE WORKER_TEMPLATE OUT');
    process.exit(2);
  }
  layOutPage(source, template, out);
}
