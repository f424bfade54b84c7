#!/usr/bin/env node
// Serves a folder of static files on 127.0.0.1, as a well-set static host serves the web page:
//   node scripts/serve-web.mjs DIR [PORT]      (PORT 0: any free port; default 8000)
// It prints the address. Only files inside DIR are served; the page's tests import serve() too.
//
// What makes it a good host for the page, and what the README asks of other hosts:
// - a file whose name carries its content's hash (tallix.0123456789abcdef.wasm) never changes, so it may
//   be kept for a year without asking again; any other file (index.html, sw.js) is asked for again each
//   time (no-cache), and answered with 304 when it has not changed;
// - a file with a compressed copy beside it (NAME.br, NAME.gz, as make web writes them) is sent as that
//   copy with Content-Encoding when the browser accepts the encoding.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// The hash the build puts in a name: a dot, 16 hexadecimal digits, the extension.
export const HashedName = /\.[0-9a-f]{16}\.[a-z0-9]+$/;

// Best first: the encodings a copy may be kept in, by the suffix of that copy.
const Encodings = [['br', '.br'], ['gzip', '.gz']];

function accepted(header, encoding) {
  return (header || '').split(',').some((part) => {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    return name.trim().toLowerCase() === encoding && (!q || Number(q[1]) > 0);
  });
}

async function fileOrNull(path) {
  try {
    const info = await stat(path);
    return info.isFile() ? info : null;
  } catch {
    return null;
  }
}

// Resolves with { server, url, log, setRoot, setOffline } once the server listens. Options: `maxAge` (seconds) sends
// Cache-Control max-age on every file instead, as a host set up without thought for the page may.
// `log` lists each answer: { path, status, encoding, bytes } (bytes of the body sent). setRoot(dir) serves
// another folder from then on, as a new deployment does; setOffline(true) drops every connection, as a
// network that is gone.
export function serve(dir, port = 8000, host = '127.0.0.1', { maxAge = null } = {}) {
  let root = resolve(dir);
  let offline = false;
  const log = [];
  const server = createServer(async (request, response) => {
    if (offline) {
      request.socket.destroy();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = resolve(join(root, path));
    const answer = (status, headers, body = null, encoding = null) => {
      response.writeHead(status, headers);
      const sent = request.method === 'HEAD' ? null : body;
      response.end(sent === null ? undefined : sent);
      log.push({ path, query: new URL(request.url, 'http://host').search, status, encoding, bytes: sent ? sent.length : 0 });
    };
    if (file !== root && !file.startsWith(root + sep)) {
      answer(404, { 'Content-Type': 'text/plain' }, Buffer.from('not found\n'));
      return;
    }
    const info = await fileOrNull(file);
    if (!info) {
      answer(404, { 'Content-Type': 'text/plain' }, Buffer.from('not found\n'));
      return;
    }
    let sent = file, encoding = null, sentInfo = info;
    for (const [name, suffix] of Encodings) {
      if (!accepted(request.headers['accept-encoding'], name)) continue;
      const copy = await fileOrNull(file + suffix);
      if (copy) {
        [sent, encoding, sentInfo] = [file + suffix, name, copy];
        break;
      }
    }
    const headers = {
      'Content-Type': Types[extname(file)] || 'application/octet-stream',
      'Cache-Control': maxAge !== null ? `max-age=${maxAge}`
        : HashedName.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      // Each encoding is a body of its own: caches must not hand a gzip body to a browser that asked for
      // none.
      Vary: 'Accept-Encoding',
      ETag: `"${sentInfo.size.toString(16)}-${Math.floor(sentInfo.mtimeMs).toString(16)}${encoding ? `-${encoding}` : ''}"`,
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    if (request.headers['if-none-match'] === headers.ETag) {
      answer(304, headers);
      return;
    }
    try {
      const body = await readFile(sent);
      headers['Content-Length'] = body.length;
      answer(200, headers, body, encoding);
    } catch {
      answer(404, { 'Content-Type': 'text/plain' }, Buffer.from('not found\n'));
    }
  });
  return new Promise((resolveListen, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const { port: chosen } = server.address();
      resolveListen({
        server, url: `http://${host}:${chosen}/`, log,
        setRoot: (next) => (root = resolve(next)),
        setOffline: (value) => (offline = value),
      });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port = '8000'] = process.argv.slice(2);
  if (!dir || !/^[0-9]+$/.test(port)) {
    console.error('usage: serve-web.mjs DIR [PORT]');
    process.exit(2);
  }
  serve(dir, Number(port)).then(
    ({ url }) => console.log(`Tallix is served at ${url} (Ctrl+C stops it)`),
    (error) => {
      console.error(`serve-web: ${error.message}`);
      process.exit(1);
    });
}
