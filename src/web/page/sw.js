// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Keeps this folder's files so that the game starts with no network. The
// build writes BUILD, a hash of the folder's files, and FILES: a new build is
// a new worker with a cache of its own, filled whole before it serves, and
// the older caches go when it takes over, so a page never mixes two builds.
'use strict';

const BUILD = '@BUILD@';
const FILES = [@FILES@];

// Other copies of the game may share the host: each folder keeps to its own.
const SCOPE = self.registration.scope;
const PREFIX = 'brivet ' + SCOPE + ' ';
const CACHE = PREFIX + BUILD;

self.addEventListener('install', (event) => {
  // Past the browser's own cache, so that the files are the server's now.
  const requests = FILES.map((file) => new Request(file, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).catch((error) =>
    caches.delete(CACHE).then(() => { throw error; })));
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

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (!url.href.startsWith(SCOPE)) return;
  const file = url.origin + url.pathname === SCOPE && request.mode === 'navigate'
    ? 'index.html' : url.href.slice(SCOPE.length).replace(/[?#].*$/, '');
  if (!FILES.includes(file)) return;
  // A file the browser has dropped from the cache comes from the network.
  event.respondWith(caches.match(file, { cacheName: CACHE })
    .then((kept) => kept || fetch(request)));
});
