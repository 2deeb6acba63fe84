// Serves the built site on the loopback address only: node serve.mjs SITE_DIR PORT
// Every file with its proper type (the browser compiles the program while it downloads only when it is
// served as application/wasm) and without caching, so a rebuilt site is what the next load gets.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';

const [site, portText] = process.argv.slice(2);
if (!site) {
  console.error('usage: node serve.mjs SITE_DIR [PORT]');
  process.exit(2);
}
const root = normalize(site);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

const server = createServer((request, response) => {
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    response.writeHead(400, { 'Content-Type': 'text/plain' });
    response.end('bad address\n');
    return;
  }
  const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
  let size = -1;
  if (file === root || file.startsWith(root.endsWith(sep) ? root : root + sep)) {
    try {
      const st = statSync(file);
      if (st.isFile()) size = st.size;
    } catch {
      size = -1;
    }
  }
  if (size < 0 || (request.method !== 'GET' && request.method !== 'HEAD')) {
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    response.end('not found\n');
    return;
  }
  response.writeHead(200, {
    'Content-Type': types[extname(file)] || 'application/octet-stream',
    'Content-Length': size,
    'Cache-Control': 'no-store',
  });
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  createReadStream(file).pipe(response);
});

// Started by a test (VELTRANA_SERVE_FOR_PARENT): it ends with its parent, whose end closes this one's input.
if (process.env.VELTRANA_SERVE_FOR_PARENT) {
  process.stdin.on('end', () => process.exit(0));
  process.stdin.on('close', () => process.exit(0));
  process.stdin.resume();
}

server.listen(Number(portText || 8035), '127.0.0.1', () => {
  const { port } = server.address();
  console.log(`serving ${root} on http://127.0.0.1:${port}/`);
});
