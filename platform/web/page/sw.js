// The players' page offline: installed by the page on its first visit, it keeps every file of one
// build of the bundle in a cache named after that build, and answers from it. A new build is a
// new worker with a new cache, which takes over only once no page of the old build is open, so
// old and new files never mix; the old cache is then removed.
'use strict';

// The build writes the hash of the bundle's files and their names here when it copies this file
// beside them (the files then carry the hash of their bytes: tarvolin.<hash>.wasm).
const BundleVersion = 'unbuilt';
const CacheName = 'tarvolin-' + BundleVersion;
const BundleFiles = ['./', 'index.html', 'page.js', 'tarvolin.js', 'tarvolin.wasm',
  'tarvolin.data', 'favicon.svg', 'manifest.webmanifest', 'icon-128.png', 'icon-256.png'];

// A name with a hash means the first 16 hex digits of the SHA-256 of the file's bytes.
const NamedByContent = /\.([0-9a-f]{16})\.[a-z]+$/;

async function contentHash(response) {
  const bytes = await response.arrayBuffer();
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest.subarray(0, 8), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// One file of the bundle. A file named after its bytes is the same in every build, so an earlier
// build's copy serves; what the network gives for such a name must hold those bytes (a host that
// answers a missing file with its index page would otherwise be kept for offline play).
async function bundleFile(file) {
  const named = NamedByContent.exec(file);
  const kept = named ? await caches.match(file) : undefined;
  const response = kept ?? await fetch(new Request(file, { cache: 'reload' }));
  if (!response.ok) throw new Error(`sw.js: ${file} answered ${response.status}`);
  if (named && await contentHash(response.clone()) !== named[1]) {
    throw new Error(`sw.js: ${file} does not hold the bytes its name promises`);
  }
  return response;
}

self.addEventListener('install', (event) => {
  // every file or none: a worker whose files did not all arrive is never used, and the next
  // build's activation removes what it kept
  event.waitUntil(Promise.all(BundleFiles.map(bundleFile)).then(async (responses) => {
    const cache = await caches.open(CacheName);
    await Promise.all(BundleFiles.map((file, i) => cache.put(file, responses[i])));
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('tarvolin-') && name !== CacheName)
    .map((name) => caches.delete(name)))));
});

// The bundle's files come from this build's cache; the test page's files and the rest from the
// network. The page's address is looked up without its query (?lang=de is the same page).
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CacheName)
    .then((cache) => cache.match(request, { ignoreSearch: request.mode === 'navigate' }))
    .then((cached) => cached ?? fetch(request)));
});
