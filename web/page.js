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
        if (again) { again = false; syncUserFolder(); }
        else document.documentElement.dataset.saved = String(Number(document.documentElement.dataset.saved || 0) + 1);
      });
    } catch (e) {
      syncing = false;
      storageRefused(String(e && e.message || e));
    }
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
      if (err) storageRefused(String(err && err.message || err));
      removeRunDependency('user-folder');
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

  function start() {
    window.Module = {
      canvas: canvas,
      preRun: [mountUserFolder],
      print: (line) => console.log(line),
      // The game's log: its lines name their own weight, and a failure shows on the page through onAbort.
      printErr: (line) => console.log(line),
      setStatus: showProgress,
      userFolderWritten: syncUserFolder,
      onRuntimeInitialized: () => {
        $('loader').hidden = true;
        document.documentElement.dataset.running = '1';
        canvas.focus();
      },
      onGameEnded: () => {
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
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('veltrana-player-folder', { ifAvailable: true }, (lock) => {
      if (!lock) {
        showMessage('Veltrana is already open in another tab or window of this browser. Play there, or close it ' +
                    'and reload this page.');
        return undefined;
      }
      start();
      return new Promise(() => {});   // held for as long as this page lives
    });
  } else {
    start();
  }
})();
