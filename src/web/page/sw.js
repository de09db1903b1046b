// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Keeps this folder's files so that the game starts with no network. The
// build writes BUILD, a hash of the folder's files, and FILES, each file's
// SHA-256: a new build is a new worker with a cache of its own, filled whole
// with the build's own files before it serves, and the older caches go when
// it takes over. Every file it serves carries the build's name, so that the
// page can tell that its files are of one build.
'use strict';

const BUILD = '@BUILD@';
const FILES = {@FILES@};

// Other copies of the game may share the host: each folder keeps to its own.
const SCOPE = self.registration.scope;
const PREFIX = 'brivet ' + SCOPE + ' ';
const CACHE = PREFIX + BUILD;
const BUILD_HEADER = 'X-Brivet-Build';

function hex(digest) {
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The server's copy of a file, marked with the build, when it is this
// build's, else null; past the browser's own cache, which only confirms what
// it holds is the server's.
function serversCopy(file) {
  return fetch(new Request(file, { cache: 'no-cache' })).then((response) => {
    if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
    // The bytes as they are, whatever the server compressed on the way.
    const headers = new Headers(response.headers);
    headers.delete('Content-Encoding');
    headers.set(BUILD_HEADER, BUILD);
    return response.arrayBuffer().then((bytes) => {
      headers.set('Content-Length', String(bytes.byteLength));
      return crypto.subtle.digest('SHA-256', bytes)
        .then((digest) => (hex(digest) === FILES[file] ? new Response(bytes, { headers }) : null));
    });
  });
}

// A server that changes its files while they are fetched leaves no cache.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(Object.keys(FILES).map((file) =>
    serversCopy(file).then((copy) => {
      if (!copy) throw new Error(file + ' on the server is of another build');
      return cache.put(file, copy);
    })))).catch((error) => caches.delete(CACHE).then(() => { throw error; })));
});

// A page that has not started the game yet asks the new build to take over.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// A file as this build serves it: as kept, marked with the build, and the
// page marked too, where the loader reads it. The kept response itself goes
// to the page, so that the browser sends its bytes without this worker.
function served(file, response) {
  if (file !== 'index.html') return response;
  const headers = new Headers(response.headers);
  headers.delete('Content-Length');
  return response.text().then((page) => new Response(
    page.replace('<html', '<html data-brivet-build="' + BUILD + '"'), { headers }));
}

// A file missing from the cache (the browser may drop one) comes back from
// the server if it is still this build's. If the server holds another build,
// the cache is no longer whole: it goes, with this worker, and the page is
// told, so that the next load is the server's build throughout.
function fromServer(file, request) {
  return serversCopy(file).then((copy) => {
    if (copy) {
      return caches.open(CACHE).then((cache) => cache.put(file, copy.clone()))
        .then(() => served(file, copy));
    }
    // The worker's going waits behind any update check the browser has in
    // hand, which waits for the server: the page is answered at once.
    return caches.delete(CACHE).then(() => {
      self.registration.unregister().catch(() => {});
      return request.mode === 'navigate' ? fetch(request)
        : new Response(null, { status: 409, statusText: 'Another build' });
    });
  });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (!url.href.startsWith(SCOPE)) return;
  const file = url.origin + url.pathname === SCOPE && request.mode === 'navigate'
    ? 'index.html' : url.href.slice(SCOPE.length).replace(/[?#].*$/, '');
  if (!Object.prototype.hasOwnProperty.call(FILES, file)) return;
  // Once the cache has gone, the network serves as if there were no worker.
  event.respondWith(caches.has(CACHE).then((whole) => {
    if (!whole) return fetch(request);
    return caches.match(file, { cacheName: CACHE })
      .then((kept) => (kept ? served(file, kept) : fromServer(file, request)));
  }));
});
