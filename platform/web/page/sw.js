// The players' page offline: installed by the page on its first visit, it keeps every file of one
// build of the bundle in a cache named after that build, and answers from it. A new build is a
// new worker with a new cache, which takes over only once no page of the old build is open, so
// old and new files never mix; the old cache is then removed.
'use strict';

// The build writes the hash of the bundle's files here when it copies this file beside them.
const BundleVersion = 'unbuilt';
const CacheName = 'tarvolin-' + BundleVersion;
const BundleFiles = ['./', 'index.html', 'page.js', 'tarvolin.js', 'tarvolin.wasm',
  'tarvolin.data', 'favicon.svg', 'manifest.webmanifest', 'icon-128.png', 'icon-256.png'];

self.addEventListener('install', (event) => {
  // every file or none: a half-filled cache is never used
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(
    BundleFiles.map((file) => new Request(file, { cache: 'reload' })))));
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
    .then((cached) => cached || fetch(request)));
});
