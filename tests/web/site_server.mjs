// A static server for the web bundle on a free port of 127.0.0.1, as the browser tests use it:
// the types a host must send, and nothing cached by the browser between the tests' visits.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const MimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves dir on host (127.0.0.1 unless told); `port` 0 takes a free one.
export function serve(dir, host = '127.0.0.1', port = 0) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': MimeTypes[path.extname(file)] ?? 'text/plain',
      'Cache-Control': 'no-cache',
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(port, host, () => resolve(server));
  });
}
