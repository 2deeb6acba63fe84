// The browser build's figures, in headless Chromium on loopback (tools/web.sh bench):
// - the site's size, each file and all of them gzipped at level 9 (what a server that compresses sends);
// - the first picture: from the start of the page's navigation to the first frame with anything drawn in
//   the game's canvas, over RUNS fresh loads with an empty browser profile;
// - a level: requestAnimationFrame times in the page over SECONDS seconds while a first level plays (one swap
//   made early on, so runs fall and fade in), giving pictures a second and the 99th-percentile frame.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import {
  GamePage, MAP_PLAY, MENU_PLAY, cellCentre, findMove, launch, serve, site, sleep, tables,
} from '../../tests/web/game_page.mjs';

const RUNS = Number(process.env.RUNS || 5);
const SECONDS = Number(process.env.SECONDS || 20);
const VIEW = { viewport: { width: 1024, height: 768 } };

function sizes() {
  let raw = 0;
  let packed = 0;
  const files = [];
  for (const name of readdirSync(site).sort()) {
    const bytes = readFileSync(join(site, name));
    const gz = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    files.push(`${name} ${(bytes.length / 1048576).toFixed(2)} MB -> ${(gz / 1048576).toFixed(2)} MB`);
  }
  return { raw, packed, files };
}

// Looks at the canvas on every animation frame from the page's first script on, and keeps the time of the
// first one that shows something other than black.
function watchFirstPicture() {
  const probe = document.createElement('canvas');
  probe.width = 32;
  probe.height = 24;
  const look = probe.getContext('2d', { willReadFrequently: true });
  const tick = () => {
    const shown = document.getElementById('canvas');
    if (shown && shown.width > 1) {
      look.drawImage(shown, 0, 0, 32, 24);
      const data = look.getImageData(0, 0, 32, 24).data;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] + data[i + 1] + data[i + 2] > 60) {
          window.firstPictureMs = performance.now();
          return;
        }
      }
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

async function firstPictures(browser, url) {
  const times = [];
  for (let i = 0; i < RUNS; ++i) {
    const context = await browser.newContext(VIEW);
    const page = await context.newPage();
    const game = new GamePage(page);   // readable, so the watcher can see the picture
    await page.addInitScript(watchFirstPicture);
    await page.goto(url);
    await page.waitForFunction(() => window.firstPictureMs !== undefined, null, { timeout: 30000 });
    times.push(await page.evaluate(() => window.firstPictureMs));
    if (game.errors().length) throw new Error('console errors: ' + JSON.stringify(game.errors()));
    await context.close();
  }
  return times.sort((a, b) => a - b);
}

async function levelFrames(browser, url) {
  const context = await browser.newContext(VIEW);
  // The way to the level reads dialogs off the picture; the level is then left and resumed in a page whose
  // canvas is not kept readable, so the figures are the ones a player's page has.
  const first = new GamePage(await context.newPage());
  const game = new GamePage(await context.newPage(), { readable: false });
  let where = first;
  try {
    await first.open(url + '?log=3');
    await first.namePlayer('Bench');
    await first.firstLevel();
    await first.page.close({ runBeforeUnload: true });
    where = game;
    await game.open(url + '?log=3');
    const logged = (line) => async () => (await game.log()).includes(line);
    await game.clickUntil(MENU_PLAY, 'the world map', logged('--- worldMap Constructor ---'));
    await game.clickUntil(MAP_PLAY, 'the level', logged('--- TGame Constructor ---'));
    await game.waitFor('Game::startup: resuming level');
  } catch (failure) {
    failure.message += ` (the game's log, trace and picture are in ${await where.keep('bench')})`;
    throw failure;
  }
  await sleep(2000);
  const trace = await game.trace();
  const move = findMove(tables(trace, '[TILE TYPES]').at(-1), tables(trace, '[ITEM TYPES]').at(-1));
  await game.page.evaluate(() => {
    window.frameTimes = [];
    window.workTimes = [];
    let began = 0;
    Module.preMainLoop = () => { began = performance.now(); };
    Module.postMainLoop = () => { window.workTimes.push(performance.now() - began); };
    const tick = (t) => {
      window.frameTimes.push(t);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await sleep(500);
  if (move) {
    await game.click(cellCentre(move.a));
    await game.click(cellCentre(move.b));
    await game.moveAway();
  }
  await sleep(SECONDS * 1000);
  const times = await game.page.evaluate(() => window.frameTimes.slice());
  const work = (await game.page.evaluate(() => window.workTimes.slice())).sort((a, b) => a - b);
  await context.close();
  const deltas = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
  const seconds = (times.at(-1) - times[0]) / 1000;
  return {
    fps: (times.length - 1) / seconds,
    median: percentile(deltas, 0.5),
    p99: percentile(deltas, 0.99),
    worst: deltas.at(-1),
    frames: deltas.length,
    workMedian: percentile(work, 0.5),
    workP99: percentile(work, 0.99),
  };
}

const size = sizes();
console.log(`site: ${(size.raw / 1048576).toFixed(1)} MB, gzipped ${(size.packed / 1048576).toFixed(2)} MB`);
for (const line of size.files) console.log('  ' + line);
const server = await serve();
const browser = await launch();
try {
  const first = await firstPictures(browser, server.url);
  console.log(`first picture after navigation start, ${RUNS} loads: median ${first[Math.floor(first.length / 2)].toFixed(0)} ms, ` +
    `range ${first[0].toFixed(0)} - ${first.at(-1).toFixed(0)} ms`);
  const level = await levelFrames(browser, server.url);
  console.log(`level, ${level.frames} frames over ${SECONDS} s: ${level.fps.toFixed(1)} pictures a second, ` +
    `median frame ${level.median.toFixed(1)} ms, 99th percentile ${level.p99.toFixed(1)} ms, worst ${level.worst.toFixed(1)} ms; ` +
    `the game's own work in a frame: median ${level.workMedian.toFixed(1)} ms, 99th percentile ${level.workP99.toFixed(1)} ms`);
} finally {
  await browser.close();
  server.close();
}
