// Runs before the game starts in the page: turns the page's address into the game's command
// line, keeps the stored settings in the browser's persistent storage, and reads them back in
// before the first frame.
//
//   keldmark.html                    the game, from the menu
//   keldmark.html?level=0            straight into mission 1
//   keldmark.html?script=TEXT&clock=virtual&seed=1
//                                    console lines run as a script on the virtual clock (tests)
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var query = new URLSearchParams(window.location.search);
  var settingsDir = '/home/web_user/.config/keldmark';
  var args = ['--assets', '/assets', '--settings-dir', settingsDir];
  var level = query.get('level');
  if (level !== null && /^[0-9]$/.test(level)) args.push('--level', level);
  var seed = query.get('seed');
  if (seed !== null && /^[0-9]{1,19}$/.test(seed)) args.push('--seed', seed);
  if (query.get('clock') === 'virtual') args.push('--offscreen');
  var size = query.get('size');
  if (size !== null && /^[0-9]{2,4}x[0-9]{2,4}$/.test(size)) args.push('--size', size);
  var script = query.get('script');
  if (script !== null) args.push('--script', '/tmp/script.txt');
  Module.arguments = args;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // The script's text goes into a file of its own: it is data for the console, never a path.
    if (script !== null) FS.writeFile('/tmp/script.txt', script);
    FS.mkdirTree(settingsDir);
    FS.mount(IDBFS, {}, settingsDir);
    addRunDependency('stored-settings');
    FS.syncfs(true, function (err) {
      if (err) console.warn('keldmark: stored settings not read from the browser: ' + err);
      removeRunDependency('stored-settings');
    });
  });
})();
