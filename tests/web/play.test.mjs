// The browser build played in headless Chromium: a first start through the name prompt, the menu and the map
// to a level; a swap made with the mouse that wears tiles down; the page loaded again, which greets the
// player and resumes that level as it was left; and what the page does when the browser cannot give it
// WebGL or storage, or when the game is open in another tab. The console stays free of errors throughout.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  GamePage, MAP_PLAY, MENU_PLAY, STEP_MS, cellCentre, findMove, launch, serve, sleep, tables, waitUntil,
} from './game_page.mjs';

const VIEW = { viewport: { width: 1024, height: 768 } };
const LOG = '?log=3';
let server;
let browser;

before(async () => {
  server = await serve();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Runs a test's body on a page of a new browser context; a failure keeps the game's log, trace and picture.
async function onPage(name, body, prepare = async () => {}) {
  const context = await browser.newContext(VIEW);
  const page = await context.newPage();
  await prepare(page);
  const game = new GamePage(page);
  try {
    await body(game, context);
  } catch (failure) {
    const kept = await game.keep(name);
    failure.message += ` (the game's log, trace and picture are in ${kept})`;
    throw failure;
  } finally {
    await context.close();
  }
}

function noErrors(game) {
  assert.deepEqual(game.errors(), [], 'the console shows no error');
}

// Every cell of the playfield (20 x 10 inside its frame of border cells).
const FIELD = Array.from({ length: 200 }, (_, i) => [1 + (i % 20), 1 + Math.floor(i / 20)]);

// Waits until the board's part of the picture stays the same for a moment (runs, falls and fades are over).
async function boardStill(game, cells = FIELD) {
  const points = cells.map(cellCentre);
  let last = '';
  let same = 0;
  await waitUntil('the board standing still', async () => {
    const now = JSON.stringify(await game.pixels(points));
    same = now === last ? same + 1 : 0;
    last = now;
    return same >= 3;
  }, STEP_MS, 250);
  return last;
}

// The debug key writes the board to the trace; its message dialog goes with Return.
async function writeBoard(game) {
  const marker = '!E! Everything logged to disk succesfully!';
  const done = (await game.log()).split(marker).length;
  await game.key('l');
  await waitUntil('the board written to the trace', async () => (await game.log()).split(marker).length > done);
  await waitUntil('the dump\'s message', () => game.dialogShown(560, 400));
  await game.keyUntil('Enter', 'the dump\'s message closed', async () => !(await game.dialogShown(560, 400)));
  const trace = await game.trace();
  return { tiles: tables(trace, '[TILE TYPES]').at(-1), items: tables(trace, '[ITEM TYPES]').at(-1) };
}

test('a new player plays a level, and the page loaded again resumes it', () => onPage('play', async (game) => {
  await game.open(server.url + LOG);
  assert.equal(await game.page.title(), 'Veltrana', 'the page has the game\'s title');
  assert.ok(await game.page.isVisible('#sound-note'), 'the page says sound starts with a click or key');
  assert.equal(await game.page.evaluate(() => document.getElementById('fill').style.width), '100%',
    'the progress bar showed the whole download');

  await game.namePlayer('Ann');
  assert.ok(!(await game.page.isVisible('#sound-note')), 'the note about sound goes with the first key');
  await game.firstLevel();

  const trace = await game.trace();
  const tiles = tables(trace, '[TILE TYPES]').at(-1);
  const items = tables(trace, '[ITEM TYPES]').at(-1);
  assert.ok(tiles && items, 'the level\'s board is in the trace');
  const move = findMove(tiles, items);
  assert.ok(move && move.worn > 0, 'the board offers a swap that wears tiles down');

  await game.moveAway();
  const still = await boardStill(game, move.cells);
  await game.click(cellCentre(move.a));
  await game.click(cellCentre(move.b));
  await game.moveAway();
  await waitUntil('the run going from the picture', async () => {
    const now = JSON.stringify(await game.pixels(move.cells.map(cellCentre)));
    return now !== still;
  });
  await boardStill(game);
  const played = await writeBoard(game);
  const worn = move.cells.filter(([x, y]) => played.tiles[y][x] < tiles[y][x]).length;
  assert.equal(worn, move.worn, `the swap of ${move.a} with ${move.b} wore its ${move.worn} tiles down`);

  // The page goes away in the middle of the level; the next load starts where it was.
  await game.page.reload();
  await game.waitRunning();
  await game.waitFor('  User Name: Ann');
  const again = await game.log();
  assert.ok(!again.includes('--- TCustomTextEdit Constructor ---'), 'a returning player is not asked for a name');
  await game.clickUntil(MENU_PLAY, 'the world map', async () => (await game.log()).includes('--- worldMap Constructor ---'));
  await game.clickUntil(MAP_PLAY, 'the level', async () => (await game.log()).includes('--- TGame Constructor ---'));
  await game.waitFor('Game::startup: resuming level');
  await sleep(1500);
  const resumed = await writeBoard(game);
  assert.deepEqual(resumed.tiles, played.tiles, 'the resumed level has the tiles the swap left');
  const outside = game.requests.filter((u) => !u.startsWith(server.url));
  assert.deepEqual(outside, [], 'nothing is loaded from outside the site');
  noErrors(game);
}));

test('the canvas fills the window in the game\'s shape, and the page goes full screen', () => onPage('shape', async (game) => {
  await game.open(server.url);
  const box = () => game.page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height, pw: c.width, ph: c.height };
  });
  for (const [w, h] of [[1280, 720], [800, 900], [1024, 768]]) {
    await game.page.setViewportSize({ width: w, height: h });
    const want = Math.min(w, (h * 4) / 3);
    // SDL follows the canvas's new size on the window's resize event.
    await waitUntil(`the canvas sized for ${w} x ${h}`, async () => {
      const b = await box();
      return Math.abs(b.w - want) <= 1 && Math.abs(b.h - (want * 3) / 4) <= 1 && Math.abs(b.pw - b.w) <= 1;
    });
    const b = await box();
    assert.ok(Math.abs(b.x - (w - b.w) / 2) <= 1 && Math.abs(b.y - (h - b.h) / 2) <= 1, `centred in ${w} x ${h}`);
  }
  await game.page.click('#fullscreen');
  await waitUntil('full screen', () => game.page.evaluate(() => document.fullscreenElement !== null));
  noErrors(game);
}));

test('a browser without WebGL is told so instead of a blank page', () => onPage('no-webgl', async (game) => {
  await game.page.goto(server.url);
  await game.page.waitForSelector('#message:not([hidden])', { timeout: STEP_MS });
  assert.match(await game.page.textContent('#message-text'), /no WebGL/);
  assert.ok(!(await game.page.evaluate(() => typeof Module !== 'undefined')), 'the game is not started');
  noErrors(game);
}, (page) => page.addInitScript(() => {
  const own = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    return kind === 'webgl' || kind === 'webgl2' ? null : own.call(this, kind, ...rest);
  };
})));

// Storage refused when the page opens it (a private window that allows none), or full when the game writes.
for (const [how, refuse] of [
  ['refused', () => Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } })],
  ['full', () => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };
  }],
]) {
  test(`storage ${how}: the game plays and says once that progress cannot be kept`, () => onPage(`storage-${how}`, async (game) => {
    await game.open(server.url + LOG);
    await game.namePlayer('Bea');   // a first start, and a durable write of the store
    await game.clickUntil(MENU_PLAY, 'the intro', async () => (await game.log()).includes('--- Intro Constructor ---'));
    assert.ok(await game.page.isVisible('#storage-note'), 'the page says progress cannot be kept');
    const told = game.console.filter((m) => m.text.includes('progress cannot be kept')).length;
    assert.equal(told, 1, 'it says so once');
    noErrors(game);
  }, (page) => page.addInitScript(refuse)));
}

// Each page learns of the other through the Web Locks API, or, where a page has none, by asking over a
// BroadcastChannel.
for (const [how, prepare] of [
  ['through a lock', async () => {}],
  ['without locks', (page) => page.addInitScript(() => Object.defineProperty(navigator, 'locks', { value: undefined }))],
]) {
  test(`a second tab on the same store waits while the first plays (${how})`, () => onPage('two-tabs', async (first, context) => {
    await first.open(server.url);
    const second = new GamePage(await context.newPage());
    await prepare(second.page);
    await second.page.goto(server.url);
    await second.page.waitForSelector('#message:not([hidden])', { timeout: STEP_MS });
    assert.match(await second.page.textContent('#message-text'), /already open in another tab/);
    assert.ok(!(await second.page.evaluate(() => typeof Module !== 'undefined')), 'the second tab does not start');
    noErrors(first);
    await first.page.close();
    await second.page.reload();
    await second.waitRunning();   // once the first has gone, the other plays
    noErrors(second);
  }, prepare));
}

test('a damaged store in the browser is kept aside and the game starts afresh', () => onPage('damaged', async (game) => {
  await game.open(server.url + LOG);
  await game.namePlayer('Cy');
  await waitUntil('the store copied to the browser\'s storage', () =>
    game.page.evaluate(() => Number(document.documentElement.dataset.saved || 0) > 0));
  await game.page.evaluate(() => {
    const garbage = new Uint8Array(8192);
    for (let i = 0; i < garbage.length; ++i) garbage[i] = (i * 7919 + 13) % 251;
    for (const name of ['prefs.sqlite-wal', 'prefs.sqlite-shm']) {
      try { FS.unlink('/veltrana/' + name); } catch (e) { /* not there */ }
    }
    FS.writeFile('/veltrana/prefs.sqlite', garbage);
  });
  await game.page.reload();
  await game.waitRunning();
  const line = 'the saved games could not all be read; players restored: 0; the damaged file is kept as ';
  await game.waitFor(line);
  const kept = /kept as (\S+)/.exec((await game.log()).split(line.slice(0, 40))[1])[1].split('/').pop();
  // The game tells the player so; once that is read, it is a first start again (nothing could be read).
  await game.keyUntil('Enter', 'the name prompt after the notice',
    async () => (await game.log()).includes('--- TCustomTextEdit Constructor ---'));
  await game.namePlayer('Cy');
  await game.page.reload();
  await game.waitRunning();
  await game.waitFor('  User Name: Cy');
  const names = await game.page.evaluate(() => FS.readdir('/veltrana'));
  assert.ok(names.includes(kept), `the damaged file is still kept as ${kept} after another load (${names})`);
  noErrors(game);
}));
