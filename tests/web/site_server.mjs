// A static server for the web bundle on a free port of 127.0.0.1, as the browser tests use it:
// the types and the caching a host must send (files named after their bytes kept for a year, the
// rest asked again each time). Each test's browser context has a cache of its own.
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

// page.<16 hex digits>.js: the first digits of the SHA-256 of the file's bytes
export const NamedByContent = /\.([0-9a-f]{16})\.[a-z]+$/;

// Serves dir on host (127.0.0.1 unless told); `port` 0 takes a free one. Setting the server's
// `site` serves another folder from then on, as a host does with a new build.
export function serve(dir, host = '127.0.0.1', port = 0) {
  const server = http.createServer((request, response) => {
    const site = server.site;
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': MimeTypes[path.extname(file)] ?? 'text/plain',
      'Cache-Control': NamedByContent.test(file)
        ? 'public, max-age=31536000, immutable' : 'no-cache',
    });
    fs.createReadStream(file).pipe(response);
  });
  server.site = dir;
  return new Promise((resolve) => {
    server.listen(port, host, () => resolve(server));
  });
}
