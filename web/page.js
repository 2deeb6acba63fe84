// The page around the game: checks what the browser can do, keeps one tab playing, shows the download,
// and keeps the player's folder in the browser's IndexedDB. The game itself is Game.js / Game.wasm with its
// data in game-data.js / game.data, all from this site.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const userFolder = '/veltrana';

  function showMessage(text) {
    $('loader').hidden = true;
    $('message-text').textContent = text;
    $('message').hidden = false;
  }

  function hasWebGL() {
    try {
      const probe = document.createElement('canvas');
      return !!(probe.getContext('webgl2') || probe.getContext('webgl'));
    } catch (e) {
      return false;
    }
  }

  // ---- the player's folder ----

  // Told once: the game plays on from memory, and nothing that fails later is told again.
  let storageLost = false;
  function storageRefused(why) {
    if (storageLost) return;
    storageLost = true;
    console.warn('veltrana: progress cannot be kept in this browser (' + why + ')');
    $('storage-note').hidden = false;
  }
  $('storage-close').addEventListener('click', () => { $('storage-note').hidden = true; });

  // One copy to IndexedDB at a time; a write that comes during one is taken by the copy after it.
  let syncing = false;
  let again = false;
  function syncUserFolder() {
    if (storageLost) return;
    if (syncing) { again = true; return; }
    syncing = true;
    try {
      FS.syncfs(false, (err) => {
        syncing = false;
        if (err) storageRefused(String(err && err.message || err));
        if (again) {
          again = false;
          syncUserFolder();
          return;
        }
        if (err) return;
        // IndexedDB now holds everything, newer than what a page that was only hidden left in localStorage.
        try { localStorage.removeItem(closingKey); } catch (e) { /* nothing was left there */ }
        document.documentElement.dataset.saved = String(Number(document.documentElement.dataset.saved || 0) + 1);
      });
    } catch (e) {
      syncing = false;
      storageRefused(String(e && e.message || e));
    }
  }

  // The page's last chance. A page that is closed or reloaded runs no callback after its handlers, and the
  // browser drops an IndexedDB copy begun there, so the player's files go to localStorage, which writes at
  // once; the next load puts them back over what IndexedDB had and copies them there. Logs stay out, and
  // so does SQLite's shared-memory index, which is rebuilt from the journal.
  const closingKey = 'veltrana-folder-at-close';
  const kept = (path) => !/\.(txt|trc)$|-shm$/.test(path);

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function fromBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function folderFiles() {
    return FS.readdir(userFolder).filter((n) => n !== '.' && n !== '..' && kept(n))
      .filter((n) => FS.isFile(FS.stat(userFolder + '/' + n).mode));
  }

  function keepFolderAtClose() {
    if (storageLost) return;
    try {
      const files = {};
      for (const name of folderFiles()) {
        const path = userFolder + '/' + name;
        files[name] = { time: FS.stat(path).mtime.getTime(), data: toBase64(FS.readFile(path)) };
      }
      localStorage.setItem(closingKey, JSON.stringify({ files }));
    } catch (e) {
      console.warn('veltrana: the last moves could not be kept (' + (e && e.message || e) + ')');
    }
  }

  // Before the game starts: the files kept at the last close replace the folder's, and what they do not
  // name goes, exactly as the folder was then.
  function restoreFolderFromClose(done) {
    let closing = null;
    try {
      closing = JSON.parse(localStorage.getItem(closingKey) || 'null');
    } catch (e) {
      closing = null;
    }
    if (!closing || !closing.files) return done();
    for (const name of folderFiles()) {
      if (!(name in closing.files)) FS.unlink(userFolder + '/' + name);
    }
    for (const [name, file] of Object.entries(closing.files)) {
      const path = userFolder + '/' + name;
      FS.writeFile(path, fromBase64(file.data));
      FS.utime(path, file.time, file.time);
    }
    FS.syncfs(false, (err) => {
      if (err) storageRefused(String(err && err.message || err));
      else localStorage.removeItem(closingKey);
      done();
    });
  }

  function mountUserFolder() {
    ENV.VELTRANA_DATA = '/data';
    ENV.VELTRANA_USER_DIR = userFolder;
    FS.mkdir(userFolder);
    try {
      FS.mount(IDBFS, {}, userFolder);
    } catch (e) {
      storageRefused(String(e && e.message || e));
      return;
    }
    addRunDependency('user-folder');
    let done = false;
    const finish = (err) => {
      if (done) return;
      done = true;
      if (err) {
        storageRefused(String(err && err.message || err));
        removeRunDependency('user-folder');
        return;
      }
      try {
        restoreFolderFromClose(() => removeRunDependency('user-folder'));
      } catch (e) {
        console.warn('veltrana: the files kept at the last close could not be put back (' + (e && e.message || e) + ')');
        removeRunDependency('user-folder');
      }
    };
    try {
      FS.syncfs(true, finish);
    } catch (e) {
      finish(e);
    }
  }

  // ---- sound ----

  // Browsers start sound only after the player touched the page; SDL resumes its audio on the same gestures.
  function waitForGesture() {
    const note = $('sound-note');
    const heard = () => {
      note.hidden = true;
      for (const type of ['pointerdown', 'keydown', 'touchstart']) document.removeEventListener(type, heard, true);
    };
    for (const type of ['pointerdown', 'keydown', 'touchstart']) document.addEventListener(type, heard, true);
  }

  // ---- full screen ----

  $('fullscreen').addEventListener('click', () => {
    const page = document.documentElement;
    if (page.requestFullscreen) page.requestFullscreen().catch((e) => console.warn('veltrana: no full screen: ' + e));
    canvas.focus();
  });

  // ---- the download and the game ----

  function showProgress(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m && Number(m[2]) > 0) {
      const share = Math.min(1, Number(m[1]) / Number(m[2]));
      $('fill').style.width = (share * 100).toFixed(1) + '%';
      $('status').textContent = 'Loading the game… ' + Math.round(share * 100) + '%';
    } else if (text) {
      $('status').textContent = text.replace('Downloading data...', 'Loading the game…');
    }
  }

  function loadScript(src) {
    const script = document.createElement('script');
    script.src = src;
    script.async = false;
    script.onerror = () => showMessage('Part of the game (' + src + ') could not be loaded. Reload the page to try again.');
    document.body.appendChild(script);
  }

  // A page that goes (closed, reloaded, another tab) may not run another frame: the level in progress is
  // stored at once and the folder copied out.
  let running = false;
  function keepProgress() {
    if (!running || !window.Module || !Module._veltranaPageHidden) return;
    Module._veltranaPageHidden();
    keepFolderAtClose();
    syncUserFolder();   // for a page that is only hidden, and lives on
  }
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') keepProgress(); });
  window.addEventListener('pagehide', keepProgress);

  // ?log=1..3 has the game write its log and trace into the player's folder, as -loglevel N -ownlogfile does
  // on the desktop.
  function gameArguments() {
    const level = new URLSearchParams(location.search).get('log');
    return /^[0-3]$/.test(level || '') ? ['-loglevel', level, '-ownlogfile'] : [];
  }

  function start() {
    window.Module = {
      canvas: canvas,
      arguments: gameArguments(),
      preRun: [mountUserFolder],
      print: (line) => console.log(line),
      // The game's log: its lines name their own weight, and a failure shows on the page through onAbort.
      printErr: (line) => console.log(line),
      setStatus: showProgress,
      userFolderWritten: syncUserFolder,
      onRuntimeInitialized: () => {
        running = true;
        $('loader').hidden = true;
        document.documentElement.dataset.running = '1';
        canvas.focus();
      },
      onGameEnded: () => {
        running = false;
        syncUserFolder();
        showMessage('The game has ended. Reload the page to play again.');
      },
      onAbort: (what) => showMessage('The game stopped on an error (' + what + '). Reload the page to play again.'),
    };
    waitForGesture();
    loadScript('game-data.js');
    loadScript('Game.js');
  }

  if (!hasWebGL()) {
    showMessage('This browser has no WebGL, which the game needs to draw. Turn on hardware acceleration or ' +
                'use a browser with WebGL to play.');
    return;
  }
  // One tab plays: two games writing the same folder would overwrite each other's progress.
  const openElsewhere = 'Veltrana is already open in another tab or window of this browser. Play there, or close it ' +
                        'and reload this page.';
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('veltrana-player-folder', { ifAvailable: true }, (lock) => {
      if (!lock) {
        showMessage(openElsewhere);
        return undefined;
      }
      start();
      return new Promise(() => {});   // held for as long as this page lives
    });
  } else if (window.BroadcastChannel) {
    // Without locks (a page not served from a secure place): a tab that plays answers the others' call.
    const channel = new BroadcastChannel('veltrana-player-folder');
    let answered = false;
    channel.onmessage = (e) => {
      if (e.data === 'playing?' && running) channel.postMessage('playing');
      if (e.data === 'playing') answered = true;
    };
    channel.postMessage('playing?');
    setTimeout(() => (answered ? showMessage(openElsewhere) : start()), 300);
  } else {
    start();
  }
})();
