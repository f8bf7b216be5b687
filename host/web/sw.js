// The page's service worker: it keeps the page's files in a cache named
// after the build's content, so that after one visit the game loads and plays
// with no network, and a new build replaces them. The list of files and the
// version are filled in at build time (offline.cmake).
'use strict';
var Files = [@FILES@];
// One cache per folder that serves the game, and per build.
var Prefix = 'korvale ' + self.registration.scope + ' ';
var Cache = Prefix + '@VERSION@';

self.addEventListener('install', function(e) {
  e.waitUntil(caches.open(Cache).then(function(cache) {
    return cache.addAll(Files.map(function(file) { return new Request(file, { cache: 'reload' }); }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(e) {
  e.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) { return name.indexOf(Prefix) === 0 && name !== Cache; })
      .map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

// The page's files come from the cache; anything else from the network, and
// a visit to the folder itself without a network gets the page.
self.addEventListener('fetch', function(e) {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.open(Cache).then(function(cache) {
    return cache.match(e.request, { ignoreSearch: true }).then(function(hit) {
      return hit || fetch(e.request).catch(function(error) {
        if (e.request.mode === 'navigate') return cache.match('korvale.html');
        throw error;
      });
    });
  }));
});
