// The page's service worker: after one visit the game starts and plays with the network gone.
// tools/web writes the build's version and every file of the page with its SHA-256 into the two
// lines below, so each build has a cache of its own ("keldmark-VERSION"). A build is cached
// whole and checked file by file before its worker takes over, and the old build's cache goes
// only then: a page is always served from one build's files, never a mix of two.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'keldmark-' + VERSION;

async function digest(buffer) {
  const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const [name, sum] of Object.entries(FILES)) {
      // Past the browser's own cache: the files must be this build's.
      const response = await fetch(new Request(name, { cache: 'no-store' }));
      if (!response.ok) throw new Error(`keldmark: ${name}: ${response.status}`);
      const body = await response.clone().arrayBuffer();
      if ((await digest(body)) !== sum) throw new Error(`keldmark: ${name} is not the file of build ${VERSION}`);
      await cache.put(name, response);
    }
  })().catch(async (e) => {
    // A half-filled cache is never used: the old build's worker goes on serving.
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('keldmark-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1) || 'keldmark.html';
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  // The page's own files come from this build's cache (the address's query is the game's
  // command line, not another file); the network only if the cache has lost one.
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(name)) || fetch(request);
  })());
});
