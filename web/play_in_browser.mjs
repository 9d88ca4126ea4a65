// Plays a console script through the browser build in headless Chromium and reports how the
// game ended: starts Chromium on a private profile, opens the page with the script in its
// address, prints the game's output as it comes, waits for the game to finish, and writes a
// screenshot of the page.
//
//   node --experimental-websocket web/play_in_browser.mjs URL SCRIPT_FILE SCREENSHOT.png [SECONDS]
//
// Exit code: the game's own (0 when every line of the script passed), 3 when it did not finish
// in time, 4 when the browser failed.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [pageUrl, scriptFile, shotFile, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 600);
const browser = process.env.CHROMIUM || 'chromium';
const profile = mkdtempSync(join(tmpdir(), 'keldmark-chromium-'));

const flags = [
  '--headless', '--disable-gpu-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
  '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  `--user-data-dir=${profile}`, '--window-size=1280,720', '--remote-debugging-port=0', 'about:blank',
];
// Chromium refuses to start as root with its sandbox on; players' machines never run it so.
if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');

const chrome = spawn(browser, flags, { stdio: ['ignore', 'ignore', 'pipe'] });
let finished = false;
function end(code) {
  if (finished) return;
  finished = true;
  chrome.kill('SIGKILL');
  try { rmSync(profile, { recursive: true, force: true }); } catch (e) {}
  process.exit(code);
}
setTimeout(() => { console.error(`play_in_browser: no result after ${seconds} s`); end(3); }, seconds * 1000);

const devtools = await new Promise((resolve) => {
  let err = '';
  chrome.stderr.on('data', (d) => {
    err += d;
    const m = err.match(/DevTools listening on (ws:\/\/\S+)/);
    if (m) resolve(m[1]);
  });
  chrome.on('exit', () => { console.error('play_in_browser: chromium stopped\n' + err); end(4); });
});
const port = new URL(devtools).port;
const pages = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
const page = pages.find((p) => p.type === 'page');
const ws = new WebSocket(page.webSocketDebuggerUrl);
await new Promise((r) => ws.addEventListener('open', r));

let nextId = 1;
const waiting = new Map();
function send(method, params = {}) {
  const id = nextId++;
  ws.send(JSON.stringify({ id, method, params }));
  return new Promise((resolve) => waiting.set(id, resolve));
}
ws.addEventListener('message', (ev) => {
  const msg = JSON.parse(ev.data);
  if (msg.id && waiting.has(msg.id)) {
    waiting.get(msg.id)(msg.result || msg);
    waiting.delete(msg.id);
  } else if (msg.method === 'Runtime.consoleAPICalled') {
    console.log(msg.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
  } else if (msg.method === 'Runtime.exceptionThrown') {
    console.log('page error: ' + JSON.stringify(msg.params.exceptionDetails.exception?.description || msg.params));
  }
});

await send('Runtime.enable');
await send('Page.enable');
const script = readFileSync(scriptFile, 'utf8');
const url = new URL(pageUrl);
url.searchParams.set('script', script);
await send('Page.navigate', { url: url.toString() });

for (;;) {
  await new Promise((r) => setTimeout(r, 500));
  const r = await send('Runtime.evaluate', { expression: "document.body ? document.body.getAttribute('data-exit') : null" });
  const v = r.result && r.result.value;
  if (v !== null && v !== undefined) {
    // The game's own last screenshot when its script took one, else the page as it is.
    const img = await send('Runtime.evaluate', { expression: "(document.getElementById('shot') || {}).src || ''" });
    const src = (img.result && img.result.value) || '';
    let data = src.startsWith('data:image/png;base64,') ? src.slice(22) : '';
    if (!data) data = (await send('Page.captureScreenshot', { format: 'png' })).data;
    writeFileSync(shotFile, Buffer.from(data, 'base64'));
    console.log(`play_in_browser: the game ended with ${v}; screenshot in ${shotFile}`);
    end(Number(v));
  }
}
