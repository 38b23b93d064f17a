// The page around the game's module: one copy per browser, the data packs the canvas needs (with a
// progress bar and a clear message when one is missing or damaged), the browser's storage for saves and
// kept runs, the "click or tap to play" cover that starts the game and its sound, full screen, the canvas
// following the page's size in device pixels, and watching a run file (?watch=URL or one picked here).
'use strict';
(function () {
  const $ = id => document.getElementById(id);
  const canvas = $('canvas');
  const params = new URLSearchParams(location.search);
  const SAVE_DIR = '/vexmoor';
  // A run file or script from outside is never read past this (the game's own bound on run files).
  const MAX_RUN_BYTES = 32 << 20;

  // ---- messages ----
  let failed = false;
  function fail(text) {
    failed = true;
    $('loading').hidden = true;
    $('cover').hidden = true;
    $('message-text').textContent = text;
    $('message').hidden = false;
    canvas.style.visibility = 'hidden';
    document.title = 'Vexmoor - ' + text;
  }
  function progress(done, total, what) {
    $('progress').style.width = total > 0 ? Math.min(100, (100 * done) / total).toFixed(1) + '%' : '0';
    if (what) $('loading-text').textContent = what;
  }

  // ---- sizes ----
  // The canvas in device pixels, as the desktop's drawable is.
  function deviceSize() {
    const r = window.devicePixelRatio || 1;
    const rect = canvas.getBoundingClientRect();
    return [Math.max(1, Math.round(rect.width * r)), Math.max(1, Math.round(rect.height * r))];
  }
  // The picture set the game picks for a device of this size: "-hd" above 630 pixels, "-hd2" above 1230.
  function setFor(w, h) {
    if (w > 1230 || h > 1230) return 'hd2';
    if (w > 630 || h > 630) return 'hd';
    return 'sd';
  }
  // Every size a run file or script plays at: its start size and its resize lines.
  function sizesIn(text) {
    const sizes = [];
    const start = /^size (\d+) (\d+)$/m.exec(text);
    sizes.push(start ? [+start[1], +start[2]] : [640, 480]);
    const re = /^\d+ resize (\d+) (\d+)/gm;
    for (let m; (m = re.exec(text));) sizes.push([+m[1], +m[2]]);
    return sizes;
  }

  // ---- fetching ----
  async function fetchBytes(url, onProgress) {
    let response;
    try {
      response = await fetch(url, {cache: 'no-cache'});
    } catch (e) {
      throw new Error(url + ' could not be fetched (' + e.message + ')');
    }
    if (!response.ok) throw new Error(url + ' could not be fetched (HTTP ' + response.status + ')');
    if (!response.body || !onProgress) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      onProgress(got);
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const p of parts) bytes.set(p, at), at += p.length;
    return bytes;
  }
  async function sha256(bytes) {
    if (!(window.crypto && crypto.subtle)) return null;  // not a secure context: the size check only
    const d = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(d, b => b.toString(16).padStart(2, '0')).join('');
  }
  // Fetches the packs (names from packs.json), checks each against its size and SHA-256 and returns
  // [{name, bytes, files}].
  async function fetchPacks(names, showProgress = true) {
    let manifest;
    try {
      manifest = JSON.parse(new TextDecoder().decode(await fetchBytes('packs.json')));
    } catch (e) {
      throw new Error('the list of data packs (packs.json) is missing or damaged: ' + e.message);
    }
    let total = 0;
    for (const n of names) {
      if (!manifest[n]) throw new Error('the data pack list names no pack "' + n + '"');
      total += manifest[n].size;
    }
    const got = {};
    const sum = () => Object.values(got).reduce((a, b) => a + b, 0);
    return Promise.all(names.map(async n => {
      const file = 'pack-' + n + '.data';
      const [bytes, meta] = await Promise.all([
        fetchBytes(file, g => { got[n] = g; if (showProgress) progress(sum(), total, 'Loading Vexmoor… ' + Math.round(sum() / 1048576) + ' of ' + Math.round(total / 1048576) + ' MB'); }),
        fetchBytes('pack-' + n + '.js.metadata')]);
      if (bytes.length !== manifest[n].size)
        throw new Error(file + ' is damaged (' + bytes.length + ' bytes instead of ' + manifest[n].size + ')');
      const hash = await sha256(bytes);
      if (hash !== null && hash !== manifest[n].sha256) throw new Error(file + ' is damaged (its checksum differs)');
      let files;
      try {
        files = JSON.parse(new TextDecoder().decode(meta)).files;
      } catch (e) {
        throw new Error('pack-' + n + '.js.metadata is damaged');
      }
      return {name: n, bytes, files};
    }));
  }
  // Unpacks into the module's file system (the file packager's table: name, start, end).
  function unpack(FS, pack) {
    for (const f of pack.files) {
      if (!(f.start >= 0 && f.end >= f.start && f.end <= pack.bytes.length) || !f.filename.startsWith('/data/'))
        throw new Error('pack-' + pack.name + '.data does not match its file table');
      const dir = f.filename.substring(0, f.filename.lastIndexOf('/'));
      FS.mkdirTree(dir);
      FS.writeFile(f.filename, pack.bytes.subarray(f.start, f.end));
    }
  }

  // ---- storage ----
  let syncing = false, syncAgain = false;
  function syncStorage() {
    const FS = window.Module && Module.FS;
    if (!FS || mode !== 'play') return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, err => {
      syncing = false;
      if (err) console.error('vexmoor: the browser storage could not be written', err);
      window.vexmoorSyncs = (window.vexmoorSyncs || 0) + 1;
      if (syncAgain) { syncAgain = false; syncStorage(); }
    });
  }
  function listRuns() {
    const FS = window.Module && Module.FS;
    const list = $('runs-list');
    let names = [];
    try { names = FS.readdir(SAVE_DIR + '/runs').filter(n => n.endsWith('.run')).sort().reverse(); } catch (e) { /* none yet */ }
    list.replaceChildren();
    for (const n of names) {
      const li = document.createElement('li');
      const a = document.createElement('a');
      a.textContent = n;
      a.href = '#';
      a.addEventListener('click', ev => {
        ev.preventDefault();
        const bytes = FS.readFile(SAVE_DIR + '/runs/' + n);
        const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
        const link = document.createElement('a');
        link.href = url;
        link.download = n;
        link.click();
        setTimeout(() => URL.revokeObjectURL(url), 10000);
      });
      li.appendChild(a);
      list.appendChild(li);
    }
    $('runs').hidden = names.length === 0;
  }

  // ---- full screen ----
  function toggleFullscreen(on) {
    const want = on === undefined ? !document.fullscreenElement : on;
    if (want && !document.fullscreenElement) {
      const p = $('stage').requestFullscreen && $('stage').requestFullscreen();
      if (p && p.catch) p.catch(() => {});
    } else if (!want && document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    }
  }
  $('fullscreen').addEventListener('click', () => toggleFullscreen());
  window.addEventListener('keydown', e => {
    if (e.code === 'F11') { e.preventDefault(); toggleFullscreen(); }
  }, true);

  // ---- the canvas ----
  for (const type of ['contextmenu', 'selectstart', 'dragstart'])
    canvas.addEventListener(type, e => e.preventDefault());
  canvas.addEventListener('wheel', e => e.preventDefault(), {passive: false});
  document.addEventListener('gesturestart', e => e.preventDefault());
  let resizeListening = false;
  function fitCanvas() {
    const [w, h] = deviceSize();
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      if (started && window.Module && Module._vexmoor_web_resize) Module._vexmoor_web_resize(w, h);
    }
  }

  // ---- the module ----
  const watchUrl = params.get('watch');
  const replayUrl = params.get('replay');
  // ?get=URL: one request through the game's HTTP client, its status and text shown (a check of the build).
  const getUrl = params.get('get');
  let mode = getUrl ? 'get' : replayUrl ? 'replay' : watchUrl ? 'watch' : 'play';
  let runText = null;  // the run file or script to play, as text
  let runBytes = null;
  let started = false;
  const printed = [];
  function remember(line) {
    printed.push(line);
    if (printed.length > 50) printed.shift();
  }

  // The tunes of play come after the menu shows, so that they do not hold up the first frame. A station
  // started before they arrive plays its first tune silently; a failed fetch is said on the page and the
  // game goes on without them.
  let tunesAsked = false;
  async function loadTunes() {
    if (tunesAsked) return;
    tunesAsked = true;
    try {
      for (const p of await fetchPacks(['tunes'], false)) unpack(Module.FS, p);
      window.vexmoorTunes = 'loaded';
    } catch (e) {
      window.vexmoorTunes = 'failed';
      console.warn('vexmoor: the tunes of play could not be loaded: ' + e.message);
      $('notice').textContent = 'The music of play could not be loaded: ' + e.message + '.';
      $('notice').hidden = false;
      setTimeout(() => { $('notice').hidden = true; }, 15000);
    }
  }

  window.vexmoorPage = {
    fail,
    // The first frame of the menu is drawn (its time is kept for the bench).
    menuShown: () => {
      window.vexmoorMenuAt = performance.now();
      loadTunes();
    },
    syncStorage,
    runsChanged: listRuns,
    ended: () => {
      $('message-text').textContent = 'The game has ended. Reload the page to play again.';
      $('message').hidden = false;
      document.title = 'Vexmoor - ended';
    },
    setFullscreen: on => toggleFullscreen(on === '1'),
    setCursorVisible: on => { canvas.style.cursor = on === '1' ? '' : 'none'; },
    // The touch stick under the steering thumb: a ring round where it went down, a knob under the thumb.
    showStick: (shown, cx, cy, x, y, r) => {
      const stick = $('stick');
      stick.hidden = !shown;
      if (!shown) return;
      const box = canvas.getBoundingClientRect();
      Object.assign(stick.style, {left: `${box.left + cx - r}px`, top: `${box.top + cy - r}px`,
                                  width: `${2 * r}px`, height: `${2 * r}px`});
      Object.assign($('stick-knob').style, {left: `${x - cx + r}px`, top: `${y - cy + r}px`});
    },
    openUrl: url => { if (/^https?:\/\//.test(url)) window.open(url, '_blank', 'noopener'); },
    digest: (digest, state) => {
      window.vexmoorDigest = {digest, state};
      $('digest').textContent = digest;
      document.title = 'Vexmoor - ended';
    },
  };

  function startModule(packs) {
    return new Promise((resolve, reject) => {
      window.Module = {
        canvas,
        noInitialRun: true,
        print: line => { remember(line); console.log(line); },
        printErr: line => { remember(line); console.warn(line); },
        locateFile: path => path,
        preRun: [() => {
          const FS = Module.FS;
          for (const p of packs) unpack(FS, p);
          FS.mkdirTree('/in');
          if (runBytes) FS.writeFile(mode === 'watch' ? '/in/watch.run' : '/in/replay.script', runBytes);
          if (mode !== 'play') return;
          FS.mkdir(SAVE_DIR);
          FS.mount(FS.filesystems.IDBFS, {}, SAVE_DIR);
          Module.addRunDependency('vexmoor-storage');
          FS.syncfs(true, err => {
            if (err) console.error('vexmoor: the browser storage could not be read', err);
            Module.removeRunDependency('vexmoor-storage');
          });
        }],
        onRuntimeInitialized: resolve,
        onAbort: what => fail('The game stopped: ' + what),
        // Called when main returns (the game goes on from the browser's frames) and when the program
        // ends: the game quit (the host said so first) or stopped with an error.
        quit: (code, toThrow) => {
          window.vexmoorExit = code;
          if (code !== 0 && !failed && mode === 'play') {
            if (Module.pauseMainLoop) Module.pauseMainLoop();
            const why = printed.filter(l => /error/i.test(l)).pop() || printed[printed.length - 1] || '';
            fail('The game stopped with an error (' + code + ')' + (why ? ': ' + why : '.'));
          }
          throw toThrow;
        },
      };
      const script = document.createElement('script');
      script.src = 'vexmoor.js';
      script.onerror = () => reject(new Error('vexmoor.js could not be fetched'));
      document.body.appendChild(script);
    });
  }

  function argumentsFor() {
    if (mode === 'get') return ['--get', new URL(getUrl, location.href).href];
    if (mode === 'watch') return ['--watch', '/in/watch.run'];
    if (mode === 'replay') {
      const args = ['--replay', '/in/replay.script'];
      for (const at of (params.get('at') || '').split(',').filter(Boolean)) args.push('--at', String(parseInt(at, 10)));
      for (const at of (params.get('frame') || '').split(',').filter(Boolean)) args.push('--frame', String(parseInt(at, 10)));
      return args;
    }
    return [];
  }

  function run() {
    if (started || failed) return;
    started = true;
    $('cover').hidden = true;
    if (mode === 'play') listRuns();
    try {
      Module.callMain(argumentsFor());
      if (mode === 'watch') loadTunes();
    } catch (e) {
      if (!(e && e.name === 'ExitStatus') && e !== 'unwind') fail('The game could not start: ' + e);
    }
    canvas.focus();
  }

  async function loadRunFrom(url) {
    const bytes = await fetchBytes(url);
    if (bytes.length > MAX_RUN_BYTES) throw new Error(url + ' is larger than a run file can be');
    return bytes;
  }

  async function main() {
    fitCanvas();
    try {
      if (mode === 'watch' || mode === 'replay') {
        runBytes = await loadRunFrom(mode === 'watch' ? watchUrl : replayUrl);
        runText = new TextDecoder().decode(runBytes.subarray(0, Math.min(runBytes.length, 4 << 20)));
      }
      const sets = new Set();
      if (mode === 'play' || mode === 'get') {
        sets.add(params.get('set') || setFor(...deviceSize()));
      } else {
        for (const [w, h] of sizesIn(runText)) sets.add(setFor(w, h));
      }
      const packs = await fetchPacks(['common', ...sets]);
      window.vexmoorPacks = ['common', ...sets];
      progress(1, 1, 'Starting…');
      await startModule(packs);
    } catch (e) {
      fail('Vexmoor could not be loaded: ' + e.message + '. Reload the page to try again.');
      return;
    }
    $('loading').hidden = true;
    window.addEventListener('resize', () => { if (mode === 'play') fitCanvas(); });
    document.addEventListener('visibilitychange', () => {
      if (started && Module._vexmoor_web_visibility) Module._vexmoor_web_visibility(document.hidden ? 0 : 1);
    });
    if (mode === 'replay' || mode === 'get') { run(); return; }
    $('cover').hidden = false;
    $('play').focus();
  }

  $('play').addEventListener('click', () => run());
  $('cover').addEventListener('click', e => { if (e.target === $('cover')) run(); });
  // A run file picked before the game starts is watched instead (the sets it needs are fetched first).
  $('run-file').addEventListener('change', async e => {
    const file = e.target.files && e.target.files[0];
    if (!file || started) return;
    if (file.size > MAX_RUN_BYTES) { fail('That file is larger than a run file can be.'); return; }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const text = new TextDecoder().decode(bytes.subarray(0, Math.min(bytes.length, 4 << 20)));
    const have = new Set((window.vexmoorPacks || []));
    const need = [...new Set(sizesIn(text).map(([w, h]) => setFor(w, h)))].filter(s => !have.has(s));
    try {
      if (need.length) for (const p of await fetchPacks(need)) unpack(Module.FS, p);
    } catch (err) {
      fail('Vexmoor could not load the pictures this run needs: ' + err.message);
      return;
    }
    mode = 'watch';
    runBytes = bytes;
    Module.FS.writeFile('/in/watch.run', bytes);
    run();
  });

  // One copy of the game per browser: a second tab would overwrite the first one's saves.
  function refuse() {
    fail('Vexmoor is already running in another tab or window of this browser. Close this one, or close the other and reload.');
  }
  if (mode !== 'play') {
    main();
  } else if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('vexmoor-game', {ifAvailable: true}, lock => {
      if (!lock) { refuse(); return undefined; }
      main();
      return new Promise(() => {});  // held for the page's life
    });
  } else if (window.BroadcastChannel) {
    const channel = new BroadcastChannel('vexmoor-game');
    let answered = false;
    channel.onmessage = e => {
      if (e.data === 'who') channel.postMessage('here');
      else if (e.data === 'here') answered = true;
    };
    channel.postMessage('who');
    setTimeout(() => { if (answered) { channel.onmessage = null; refuse(); } else main(); }, 300);
  } else {
    main();
  }
})();
