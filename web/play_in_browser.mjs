// Plays a console script through the browser build in headless Chromium and reports how the
// game ended: starts Chromium on a private profile, gives the page the size asked for, opens it
// with the script in its address, prints the game's output as it comes, answers the script's
// `page EVENT` lines, waits for the game to finish, and writes a screenshot of the page.
//
//   node --experimental-websocket web/play_in_browser.mjs [OPTIONS] URL SCRIPT_FILE SCREENSHOT.png
//
//   --size WxH        the page's size in device pixels (default 1280x720)
//   --phone           a phone in landscape: three device pixels a page pixel, touch, no mouse
//   --shots DIR       where `page shot-NAME` writes NAME.png (default: beside SCREENSHOT.png)
//   --reload SCRIPT   once the first script passed, reload the page (same browser storage) and
//                     play SCRIPT; its result is the run's
//   --seconds N       give up after N seconds (default 600)
//   --expect-gesture WHAT
//                     fail unless the page asked for WHAT (fullscreen, pointerlock) in a gesture
//   --offline SCRIPT  once the scripts passed: check the page's manifest, installability and
//                     service worker with the browser's own report of them, cut the network
//                     through the browser's protocol, reload and play SCRIPT offline
//   --no-webgl        start the browser with WebGL off
//   --block FILE      the browser fails every request for FILE (keldmark.data, say)
//   --expect-failure TEXT
//                     the page must not start the game but say TEXT (a regular expression) in
//                     its place; SCRIPT_FILE is then not played
//
// Page events: `shot-NAME` a picture of the page; `touch` three real fingers at once (the move
// pad's forward arrow held, a drag over the look area, the fire button held) at the places the
// script's last `where` lines printed; `hide` and `show` put the tab away and bring it back;
// `key-m` the M key; `click` a click of the mouse into the middle of the page; `clear-storage`
// the site's stored data deleted under the running page; `offer-install` the browser's install
// offer (an event as Chromium sends it, its prompt recorded); `install-offered` waits for
// Chromium's own offer and records its prompt; `installed` the game installed (the offer gone);
// `install-prompted` fails unless the page has shown the prompt once; `notch` a safe-area inset
// on the left, which the canvas must keep clear of; `wake-lock` fails unless the page holds the screen
// awake.
//
// Exit code: the game's own (0 when every line of the script passed), 3 when it did not finish
// in time, 4 when the browser failed, 5 when a page event could not be carried out.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

const args = process.argv.slice(2);
const opts = {
  size: '1280x720', phone: false, shots: '', reload: '', seconds: 600, 'expect-gesture': '', offline: '',
  'no-webgl': false, block: '', 'expect-failure': '',
};
while (args.length && args[0].startsWith('--')) {
  const flag = args.shift();
  if (flag === '--phone' || flag === '--no-webgl') opts[flag.slice(2)] = true;
  else if (['--size', '--shots', '--reload', '--seconds', '--expect-gesture', '--offline', '--block', '--expect-failure'].includes(flag)) opts[flag.slice(2)] = args.shift();
  else { console.error(`play_in_browser: unknown option ${flag}`); process.exit(2); }
}
const [pageUrl, scriptFile, shotFile] = args;
if (!shotFile || !/^\d{2,4}x\d{2,4}$/.test(opts.size)) {
  console.error('usage: play_in_browser.mjs [--size WxH] [--phone] [--shots DIR] [--reload SCRIPT] [--seconds N] URL SCRIPT SHOT.png');
  process.exit(2);
}
const [width, height] = opts.size.split('x').map(Number);
// A phone draws three device pixels to a page pixel; the page itself is then a third the size.
const scale = opts.phone ? 3 : 1;
if (width % scale || height % scale) {
  console.error(`play_in_browser: a phone's size must divide by ${scale}`);
  process.exit(2);
}
const shotsDir = opts.shots || dirname(shotFile);
const browser = process.env.CHROMIUM || 'chromium';
const profile = mkdtempSync(join(tmpdir(), 'keldmark-chromium-'));

const flags = [
  '--headless', '--disable-gpu', '--disable-gpu-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
  '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  `--user-data-dir=${profile}`, `--window-size=${width / scale},${height / scale}`, '--remote-debugging-port=0',
  'about:blank',
];
if (opts['no-webgl']) flags.unshift('--disable-webgl', '--disable-webgl2');
// Chromium refuses to start as root with its sandbox on; players' machines never run it so.
if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');

// Its own process group, so that the end takes its helper processes (renderer, GPU) with it.
const chrome = spawn(browser, flags, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
let browserConn = null;
let finished = false;
const chromeGone = new Promise((resolve) => chrome.on('exit', resolve));
// The profile goes only once Chromium has exited: a browser still shutting down writes into it
// after a removal and leaves it behind.
async function end(code) {
  if (finished) return;
  finished = true;
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  // A clean close first (the browser writes its profile out and exits with its helpers), then
  // the whole process group for whatever is left.
  if (browserConn) browserConn.send('Browser.close');
  await Promise.race([chromeGone, pause(5000)]);
  try { process.kill(-chrome.pid, 'SIGKILL'); } catch (e) {}
  await Promise.race([chromeGone, pause(5000)]);
  for (let i = 0; i < 50; ++i) {
    try { rmSync(profile, { recursive: true, force: true }); } catch (e) {}
    await pause(100);
    if (!existsSync(profile)) break;
  }
  process.exit(code);
}
setTimeout(() => { console.error(`play_in_browser: no result after ${opts.seconds} s`); end(3); }, opts.seconds * 1000);

const devtools = await new Promise((resolve) => {
  let err = '';
  chrome.stderr.on('data', (d) => {
    err += d;
    const m = err.match(/DevTools listening on (ws:\/\/\S+)/);
    if (m) resolve(m[1]);
  });
  chrome.on('exit', () => { if (!finished) { console.error('play_in_browser: chromium stopped\n' + err); end(4); } });
});
const port = new URL(devtools).port;
const pages = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
const page = pages.find((p) => p.type === 'page');

// One DevTools connection per target: the game's tab, and a blank one that hides it.
function connect(wsUrl) {
  const ws = new WebSocket(wsUrl);
  let nextId = 1;
  const waiting = new Map();
  const conn = {
    ws,
    send(method, params = {}) {
      const id = nextId++;
      ws.send(JSON.stringify({ id, method, params }));
      return new Promise((resolve) => waiting.set(id, resolve));
    },
    onEvent: () => {},
  };
  ws.addEventListener('message', (ev) => {
    const msg = JSON.parse(ev.data);
    if (msg.id && waiting.has(msg.id)) {
      waiting.get(msg.id)(msg.result || msg);
      waiting.delete(msg.id);
    } else if (msg.method) {
      conn.onEvent(msg);
    }
  });
  return new Promise((resolve) => ws.addEventListener('open', () => resolve(conn)));
}
const tab = await connect(page.webSocketDebuggerUrl);
browserConn = await connect(devtools);
const send = tab.send;

// The game's output, kept for `where` lines.
const places = new Map();
tab.onEvent = (msg) => {
  if (msg.method === 'Runtime.consoleAPICalled') {
    const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
    console.log(text);
    const m = text.match(/^where (.+) (-?[\d.e+-]+) (-?[\d.e+-]+) (-?[\d.e+-]+) (-?[\d.e+-]+)$/);
    if (m) places.set(m[1], [1, 2, 3, 4].map((i) => Number(m[i + 1]) / scale));
  } else if (msg.method === 'Runtime.exceptionThrown') {
    console.log('page error: ' + JSON.stringify(msg.params.exceptionDetails.exception?.description || msg.params));
  }
};

await send('Runtime.enable');
await send('Page.enable');
await send('Network.enable');
if (opts.block) await send('Network.setBlockedURLs', { urls: [`*/${opts.block}*`] });
await send('Emulation.setDeviceMetricsOverride', {
  width: width / scale, height: height / scale, deviceScaleFactor: scale, mobile: opts.phone,
  screenOrientation: { type: 'landscapePrimary', angle: 90 },
});
if (opts.phone) await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
// What the page asks of the browser that needs a player's gesture (full screen, the mouse
// captured), noted with whether a gesture was under way, for the checks after the run.
await send('Page.addScriptToEvaluateOnNewDocument', {
  source: `(() => {
    window.__gestureRequests = [];
    const note = (what, original) => function (...a) {
      window.__gestureRequests.push({ what, gesture: navigator.userActivation.isActive });
      return original.apply(this, a);
    };
    Element.prototype.requestFullscreen = note('fullscreen', Element.prototype.requestFullscreen);
    Element.prototype.requestPointerLock = note('pointerlock', Element.prototype.requestPointerLock);
  })();`,
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const evaluate = async (expression) => {
  const r = await send('Runtime.evaluate', { expression, awaitPromise: true });
  return r.result && r.result.value;
};
function fail(why) {
  console.error(`play_in_browser: ${why}`);
  end(5);
  return new Promise(() => {});  // nothing after a failure runs
}

async function play(script) {
  const url = new URL(pageUrl);
  url.searchParams.set('script', script);
  await send('Page.navigate', { url: url.toString() });
  for (;;) {
    await sleep(100);
    const failure = await evaluate("document.body ? document.body.getAttribute('data-failure') : null");
    if (failure) {
      console.log(`play_in_browser: the page says: ${failure}`);
      return -1;
    }
    const event = await evaluate("document.body ? document.body.getAttribute('data-page-event') : null");
    if (event) {
      await pageEvent(event);
      await evaluate("document.body.removeAttribute('data-page-event'); Module.resumeMainLoop(); true");
      if (event === 'touch') await touches();
      continue;
    }
    const v = await evaluate("document.body ? document.body.getAttribute('data-exit') : null");
    if (v !== null && v !== undefined) return Number(v);
  }
}

let hider = null;
async function pageEvent(event) {
  if (event.startsWith('shot-')) {
    const data = (await send('Page.captureScreenshot', { format: 'png' })).data;
    mkdirSync(shotsDir, { recursive: true });
    writeFileSync(join(shotsDir, event.slice(5) + '.png'), Buffer.from(data, 'base64'));
    console.log(`play_in_browser: ${join(shotsDir, event.slice(5) + '.png')}`);
  } else if (event === 'hide') {
    // Another tab in front puts the game's tab away, as a player switching tabs does.
    const t = await (await fetch(`http://127.0.0.1:${port}/json/new?about:blank`, { method: 'PUT' })).json();
    hider = t;
    await fetch(`http://127.0.0.1:${port}/json/activate/${t.id}`);
    for (let i = 0; i < 50 && (await evaluate('document.visibilityState')) !== 'hidden'; ++i) await sleep(100);
    if ((await evaluate('document.visibilityState')) !== 'hidden') fail('the tab did not go hidden');
  } else if (event === 'show') {
    if (hider) await fetch(`http://127.0.0.1:${port}/json/close/${hider.id}`);
    hider = null;
    await fetch(`http://127.0.0.1:${port}/json/activate/${page.id}`);
    for (let i = 0; i < 50 && (await evaluate('document.visibilityState')) !== 'visible'; ++i) await sleep(100);
  } else if (event === 'key-m') {
    await pressM();
  } else if (event === 'click') {
    await click();
  } else if (event === 'clear-storage') {
    const origin = new URL(pageUrl).origin;
    await send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
    console.log(`play_in_browser: cleared the stored data of ${origin}`);
  } else if (event === 'offer-install') {
    // What Chromium hands a page it finds installable; the prompt only notes that it was shown.
    await evaluate(`(() => {
      const e = new Event('beforeinstallprompt', { cancelable: true });
      e.prompt = () => { window.__installPrompted = (window.__installPrompted || 0) + 1; return Promise.resolve(); };
      e.userChoice = Promise.resolve({ outcome: 'dismissed', platform: 'web' });
      window.dispatchEvent(e);
      return true;
    })()`);
  } else if (event === 'install-offered') {
    // Chromium's own offer, made once it finds the page installable; its prompt only noted.
    let offered = false;
    for (let i = 0; i < 100 && !offered; ++i) {
      offered = await evaluate('!!Module.installOffer');
      if (!offered) await sleep(100);
    }
    if (!offered) fail('the browser made no install offer (beforeinstallprompt)');
    await evaluate(`(() => {
      Module.installOffer.prompt = () => { window.__installPrompted = (window.__installPrompted || 0) + 1; return Promise.resolve(); };
      return true;
    })()`);
  } else if (event === 'installed') {
    await evaluate("window.dispatchEvent(new Event('appinstalled')); true");
  } else if (event === 'install-prompted') {
    const n = await evaluate('window.__installPrompted || 0');
    if (n !== 1) fail(`the install prompt was shown ${n} times, not once`);
  } else if (event === 'notch') {
    // A phone's notch on the left: the game's canvas keeps clear of it.
    const inset = 44;
    const r = await send('Emulation.setSafeAreaInsetsOverride', { insets: { left: inset, leftMax: inset } });
    if (r.error) fail(`the browser cannot emulate a safe area: ${JSON.stringify(r.error)}`);
    await sleep(300);
    const box = JSON.parse(await evaluate(
      "JSON.stringify((({ left, width }) => ({ left, width, page: innerWidth }))(document.getElementById('canvas').getBoundingClientRect()))"));
    if (box.left !== inset || box.width !== box.page - inset)
      fail(`the canvas does not keep out of a ${inset} px safe-area inset: ${JSON.stringify(box)}`);
    console.log(`play_in_browser: with a ${inset} px notch the canvas is ${JSON.stringify(box)}`);
  } else if (event === 'wake-lock') {
    let state = '';
    for (let i = 0; i < 30 && state !== 'on'; ++i) {
      state = await evaluate("document.body.getAttribute('data-wake-lock') || 'never asked'");
      if (state !== 'on') await sleep(100);
    }
    if (state !== 'on') fail(`the page does not hold the screen awake (${state})`);
  } else if (event !== 'touch') {
    fail(`unknown page event "${event}"`);
  }
}

// Three fingers, put down one after the other and held together: the move pad's forward arrow,
// a drag to the right over the look area, the fire button. The game runs meanwhile and checks
// what they do.
async function touches() {
  const at = (path) => {
    const r = [...places].find(([k]) => k.endsWith(path));
    if (!r) fail(`no "where ${path}" line before "page touch"`);
    const [x, y, w, h] = r[1];
    return { x: x + w / 2, y: y + h / 2, w, h };
  };
  const move = at('Move Pad/Forward');
  const look = at('Look Area');
  const fire = at('Fire');
  const fingers = [];
  const touch = (type) => send('Input.dispatchTouchEvent', {
    type, touchPoints: fingers.map((f) => ({ x: f.x, y: f.y, id: f.id, radiusX: 8, radiusY: 8, force: 1 })),
  });
  fingers.push({ id: 1, x: move.x, y: move.y });
  await touch('touchStart');
  await sleep(150);
  const lookFinger = { id: 2, x: look.x - look.w / 4, y: look.y };
  fingers.push(lookFinger);
  await touch('touchStart');
  await sleep(150);
  fingers.push({ id: 3, x: fire.x, y: fire.y });
  await touch('touchStart');
  for (let i = 0; i < 30; ++i) {
    await sleep(60);
    lookFinger.x += look.w / 120;
    await touch('touchMove');
  }
  await sleep(600);
  fingers.length = 0;
  await touch('touchEnd');
}

// The mouse look: M turns it on; the game asks for the pointer in its next frame, and the
// browser grants that only in a player's gesture, such as the click after.
async function pressM() {
  const key = { key: 'm', code: 'KeyM', windowsVirtualKeyCode: 77, nativeVirtualKeyCode: 77 };
  await send('Input.dispatchKeyEvent', { type: 'keyDown', text: 'm', ...key });
  await send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
}
async function click() {
  const centre = { x: width / scale / 2, y: height / scale / 2, button: 'left', clickCount: 1 };
  await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: centre.x, y: centre.y });
  await send('Input.dispatchMouseEvent', { type: 'mousePressed', ...centre });
  await send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...centre });
}

if (opts['expect-failure']) {
  // The page must say what is missing instead of starting the game.
  const code = await play('');
  const said = (await evaluate("document.body.getAttribute('data-failure') || ''")) || '';
  const data = (await send('Page.captureScreenshot', { format: 'png' })).data;
  writeFileSync(shotFile, Buffer.from(data, 'base64'));
  const shown = await evaluate("getComputedStyle(document.getElementById('failure')).display !== 'none'");
  if (code !== -1 || !new RegExp(opts['expect-failure']).test(said) || !shown) {
    console.error(`play_in_browser: expected the page to say /${opts['expect-failure']}/, it says "${said}" (shown: ${shown}, game: ${code})`);
    await end(5);
  }
  console.log(`play_in_browser: the page says what stopped it; screenshot in ${shotFile}`);
  await end(0);
}

let code = await play(readFileSync(scriptFile, 'utf8'));
// The game's own last screenshot when its script took one, else the page as it is.
const src = (await evaluate("(document.getElementById('shot') || {}).src || ''")) || '';
let data = src.startsWith('data:image/png;base64,') ? src.slice(22) : '';
if (!data) data = (await send('Page.captureScreenshot', { format: 'png' })).data;
writeFileSync(shotFile, Buffer.from(data, 'base64'));
const requests = (await evaluate('JSON.stringify(window.__gestureRequests || [])')) || '[]';
let reloadRequests = '[]';
if (code === 0 && opts.reload) {
  console.log('play_in_browser: reloading the page');
  code = await play(readFileSync(opts.reload, 'utf8'));
  reloadRequests = (await evaluate('JSON.stringify(window.__gestureRequests || [])')) || '[]';
}
if (code === 0 && opts.offline) code = await playOffline(readFileSync(opts.offline, 'utf8'));
const asked = JSON.parse(requests).concat(JSON.parse(reloadRequests));
console.log(`play_in_browser: requests needing a gesture: ${JSON.stringify(asked)}`);
if (asked.some((r) => !r.gesture)) {
  console.error('play_in_browser: the page asked for full screen or the mouse outside a gesture');
  if (code === 0) code = 5;
}
if (opts['expect-gesture'] && !asked.some((r) => r.what === opts['expect-gesture'])) {
  console.error(`play_in_browser: the page never asked for ${opts['expect-gesture']}`);
  if (code === 0) code = 5;
}
console.log(`play_in_browser: the game ended with ${code}; screenshot in ${shotFile}`);
await end(code);

// The installable, offline page, as the browser itself sees it: its manifest parsed and without
// errors, nothing in the way of an install, the service worker activated and in control; then
// the network cut for the page and the worker, and SCRIPT played from a reload.
async function playOffline(script) {
  const workers = new Map();
  const previous = tab.onEvent;
  tab.onEvent = (msg) => {
    if (msg.method === 'ServiceWorker.workerVersionUpdated')
      for (const v of msg.params.versions) workers.set(v.versionId, v);
    else previous(msg);
  };
  await send('ServiceWorker.enable');
  let active = null;
  for (let i = 0; i < 300 && !active; ++i) {
    active = [...workers.values()].find((v) => v.status === 'activated' && v.scriptURL.endsWith('/sw.js'));
    if (!active) await sleep(100);
  }
  if (!active) return fail(`no activated service worker (${JSON.stringify([...workers.values()])})`);
  const controlled = await evaluate('navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)');
  const manifest = await send('Page.getAppManifest');
  const errors = manifest.errors || [];
  if (!manifest.data || errors.length) return fail(`the manifest: ${JSON.stringify(errors)} (${manifest.url})`);
  const parsed = JSON.parse(manifest.data);
  const installability = await send('Page.getInstallabilityErrors');
  const blocking = (installability.installabilityErrors || []).map((e) => e.errorId);
  console.log(`play_in_browser: manifest ${manifest.url}: "${parsed.name}", ${parsed.display}, ${parsed.orientation}, ` +
    `${parsed.icons.length} icons; service worker ${active.scriptURL} ${active.status} (${active.runningStatus}); ` +
    `installability errors: ${JSON.stringify(blocking)}`);
  if (blocking.length) return fail(`the browser would not install the page: ${blocking.join(', ')}`);
  // The page's requests and the worker's own both go offline.
  const offline = { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
  await send('Network.emulateNetworkConditions', offline);
  const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  for (const t of targets.filter((t) => t.type === 'service_worker')) {
    const w = await connect(t.webSocketDebuggerUrl);
    await w.send('Network.enable');
    await w.send('Network.emulateNetworkConditions', offline);
  }
  const reached = await evaluate("fetch('no-such-file.png?' + Date.now()).then(() => 'reached', (e) => 'offline: ' + e.message)");
  if (reached === 'reached') return fail('the network is still there after cutting it');
  console.log(`play_in_browser: the network is cut (${reached}); reloading the page (controlled before: ${controlled})`);
  return play(script);
}
