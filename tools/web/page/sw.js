// Offline play after the first visit: every file of the game is kept on install and served from
// the cache first; a new build (a new list) replaces the old cache. The install takes what the
// page fetched on this visit from the page's cache (page.js) and fetches only the rest, so a
// first visit downloads each file once. files.js sets FILES and VERSION.
importScripts("files.js");
const CACHE = "makeover-" + VERSION;
const FETCHED = "makeover-fetched";

async function keepAll() {
  const cache = await caches.open(CACHE);
  const fetched = await caches.open(FETCHED);
  await Promise.all(FILES.map(async (file) => {
    const url = new URL(file, self.registration.scope).href;
    let response = await fetched.match(url);
    if (!response) {
      response = await fetch(url);
      if (!response.ok) throw new Error("cannot fetch " + url + ": " + response.status);
    }
    await cache.put(url, response);
  }));
  await caches.delete(FETCHED);
}

self.addEventListener("install", (event) => {
  event.waitUntil(keepAll().then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("makeover-") && k !== CACHE && k !== FETCHED)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The cache is opened once; an address is looked up without its query (?frame-log), as a key of
// its own, which the cache finds at once (a query-blind look-up goes through every entry).
const opened = caches.open(CACHE);
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  url.search = "";
  event.respondWith(opened.then((cache) => cache.match(url.href).then((hit) => hit || fetch(request).then((response) => {
    if (response.ok && !new URL(request.url).search) cache.put(request, response.clone());
    return response;
  }))));
});
