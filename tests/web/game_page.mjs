// Drives the browser build in headless Chromium (playwright-core): starts the site's server and the browser,
// reads the game's own log and trace from its folder in the page's file system, and reads the board the
// play window writes there, as the desktop's end-to-end runs do (tests/e2e/board_trace.py).
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const root = join(here, '..', '..');
export const site = process.env.VELTRANA_WEB_SITE || join(root, 'build-web', 'site');
const nodeModules = process.env.VELTRANA_WEB_NODE_MODULES || join(root, 'build-web', 'node', 'node_modules');
const require = createRequire(join(nodeModules, 'x.js'));
const { chromium } = require('playwright-core');

export const STEP_MS = 40000;
// Places the player presses, in the game's display pixels (data/scripts/ layouts); the page's canvas is
// 1024 x 768 in a window of that size, so they are page pixels too.
export const MENU_PLAY = [512, 366];
export const INTRO_SKIP = [918, 720];
export const MAP_PLAY = [902, 664];
export const AWAY = [1000, 40];
const COLS = 22;
const ROWS = 12;
const CELL = 40;

// Chromium as found on PATH (or VELTRANA_CHROMIUM), with software WebGL and nothing reaching out.
export function chromiumPath() {
  const named = process.env.VELTRANA_CHROMIUM;
  if (named) return named;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no chromium on PATH (Debian package chromium; or set VELTRANA_CHROMIUM)');
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
      '--autoplay-policy=user-gesture-required'],
  });
}

// The site's own server on a free loopback port.
export async function serve() {
  const child = spawn(process.execPath, [join(root, 'web', 'serve.mjs'), site, '0'], {
    stdio: ['pipe', 'pipe', 'inherit'],
    env: { ...process.env, VELTRANA_SERVE_FOR_PARENT: '1' },
  });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error('the site server ended with ' + code)));
  });
  return { url, close: () => child.kill() };
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export async function waitUntil(what, test, timeout = STEP_MS, step = 100) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(step);
  }
}

// One page of the game, with everything its console said.
export class GamePage {
  // readable: the canvas keeps each picture after showing it, so the test can read its pixels (it costs the
  // browser a copy a frame, so measurements leave it off).
  constructor(page, { readable = true } = {}) {
    this.page = page;
    this.console = [];
    page.on('console', (m) => this.console.push({ type: m.type(), text: m.text() }));
    page.on('pageerror', (e) => this.console.push({ type: 'pageerror', text: String(e) }));
    page.on('requestfailed', (r) => this.console.push({ type: 'requestfailed', text: r.url() }));
    this.requests = [];
    page.on('request', (r) => this.requests.push(r.url()));
    if (readable) page.addInitScript(() => {
      const own = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, attributes) {
        if (kind === 'webgl' || kind === 'webgl2') attributes = { ...(attributes || {}), preserveDrawingBuffer: true };
        return own.call(this, kind, attributes);
      };
    });
  }

  errors() {
    return this.console.filter((m) => m.type === 'error' || m.type === 'pageerror' || m.type === 'requestfailed');
  }

  async open(url) {
    await this.page.goto(url);
    await this.waitRunning();
  }

  async waitRunning() {
    await this.page.waitForFunction(() => document.documentElement.dataset.running === '1', null, { timeout: STEP_MS });
  }

  // The newest file of the player's folder whose name matches: the log or trace of this page's run.
  async newest(prefix, suffix) {
    return this.page.evaluate(([p, s]) => {
      const names = FS.readdir('/veltrana').filter((n) => n.startsWith(p) && n.endsWith(s)).sort();
      return names.length ? new TextDecoder().decode(FS.readFile('/veltrana/' + names[names.length - 1])) : '';
    }, [prefix, suffix]);
  }

  log() {
    return this.newest('vltlog_', '.txt');
  }

  trace() {
    return this.newest('vlttrace_', '.trc');
  }

  // After a failure: the game's log and trace, the console and a picture, in build-web/web-test-logs/NAME.
  async keep(name) {
    const dir = join(root, 'build-web', 'web-test-logs', name);
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, 'console.txt'), this.console.map((m) => `[${m.type}] ${m.text}`).join('\n') + '\n');
    try {
      writeFileSync(join(dir, 'log.txt'), await this.log());
      writeFileSync(join(dir, 'trace.txt'), await this.trace());
      await this.page.screenshot({ path: join(dir, 'page.png') });
    } catch (e) {
      writeFileSync(join(dir, 'error.txt'), String(e));
    }
    return dir;
  }

  async waitFor(line, count = 1, source = () => this.log()) {
    await waitUntil(`the log line ${JSON.stringify(line)} (${count} times)`,
      async () => (await source()).split(line).length - 1 >= count);
  }

  async click([x, y]) {
    await this.page.mouse.move(x, y);
    await sleep(60);
    await this.page.mouse.down();
    await sleep(80);
    await this.page.mouse.up();
    await sleep(60);
  }

  async moveAway() {
    await this.page.mouse.move(AWAY[0], AWAY[1]);
  }

  async key(name) {
    await this.page.keyboard.press(name, { delay: 80 });
  }

  // Does something until the test holds: a button ignores clicks, a dialog keys, while its screen fades in.
  async until(action, what, test, tries = 20) {
    for (let i = 0; i < tries; ++i) {
      await action();
      const end = Date.now() + 1500;
      while (Date.now() < end) {
        if (await test()) return;
        await sleep(100);
      }
    }
    throw new Error(what + ' never came');
  }

  // A first start: the name typed into the prompt.
  async namePlayer(name) {
    await this.waitFor('--- TCustomTextEdit Constructor ---');
    await sleep(800);   // the prompt's field takes keys once the dialog has faded in
    await this.page.keyboard.type(name, { delay: 60 });
    await this.key('Enter');
    await this.waitFor(`  User Name: ${name}`);
  }

  async closeTutorial(what) {
    await waitUntil(what, () => this.dialogShown(700, 520));
    await this.keyUntil('Enter', `${what} closed`, async () => !(await this.dialogShown(700, 520)));
  }

  // A named new player's way to the first level: the menu, the intro, the map and their tutorials.
  async firstLevel() {
    const logged = (line) => async () => (await this.log()).includes(line);
    await this.clickUntil(MENU_PLAY, 'the intro', logged('--- Intro Constructor ---'));
    await this.clickUntil(INTRO_SKIP, 'the world map', logged('--- worldMap Constructor ---'));
    await this.waitFor('userData::saveDialogData: saving Dialog Data', 2);
    await this.closeTutorial('the map\'s tutorial');
    await this.clickUntil(MAP_PLAY, 'the level', logged('--- TGame Constructor ---'));
    await this.waitFor('Game::startup: starting level');
    await this.waitFor('userData::saveDialogData: saving Dialog Data', 3);
    await this.closeTutorial('the level\'s first tutorial');
  }

  clickUntil(at, what, test) {
    return this.until(() => this.click(at), what, test);
  }

  keyUntil(name, what, test) {
    return this.until(() => this.key(name), what, test);
  }

  // The colours of points of the game's last picture, [[r, g, b], ...].
  async pixels(points) {
    return this.page.evaluate((list) => {
      const shown = document.getElementById('canvas');
      const copy = document.createElement('canvas');
      copy.width = shown.width;
      copy.height = shown.height;
      const context = copy.getContext('2d', { willReadFrequently: true });
      context.drawImage(shown, 0, 0);
      const all = context.getImageData(0, 0, copy.width, copy.height).data;
      return list.map(([x, y]) => {
        const i = (Math.floor(y * copy.height / 768) * copy.width + Math.floor(x * copy.width / 1024)) * 4;
        return [all[i], all[i + 1], all[i + 2]];
      });
    }, points);
  }

  async pixel(point) {
    return (await this.pixels([point]))[0];
  }

  // Whether a dialog on the large or medium dialog picture is drawn: its pale paper shows at both side
  // margins, where no title, text or button of a dialog reaches.
  async dialogShown(width, height) {
    const left = (1024 - width) / 2 + 24;
    const right = (1024 + width) / 2 - 24;
    const paper = ([r, g, b]) => r > 235 && g > 220 && b > 190 && r - b < 60;
    const points = [0.3, 0.5, 0.7].flatMap((f) => [[left, (768 - height) / 2 + height * f], [right, (768 - height) / 2 + height * f]]);
    return (await this.pixels(points)).every(paper);
  }

}

// ---- the board as the trace tells it ----

export function cellCentre([col, row]) {
  return [col * CELL + 92, row * CELL + 130];
}

export function tables(trace, title) {
  const found = [];
  const lines = trace.split(/\r?\n/);
  for (let i = 0; i < lines.length; ++i) {
    if (lines[i].trim() !== title) continue;
    const rows = lines.slice(i + 1, i + 1 + ROWS).map((r) => r.trim().replace(/[!*]/g, ''));
    if (rows.length === ROWS && rows.every((r) => r.length === COLS && /^\d+$/.test(r))) {
      found.push(rows.map((r) => [...r].map(Number)));
    }
  }
  return found;
}

function runCells(items, col, row) {
  const t = items[row][col];
  const cells = [];
  if (t === 0) return cells;
  let left = col;
  let right = col;
  while (left - 1 >= 0 && items[row][left - 1] === t) --left;
  while (right + 1 < COLS && items[row][right + 1] === t) ++right;
  if (right - left + 1 >= 3) for (let c = left; c <= right; ++c) cells.push([c, row]);
  let top = row;
  let bottom = row;
  while (top - 1 >= 0 && items[top - 1][col] === t) --top;
  while (bottom + 1 < ROWS && items[bottom + 1][col] === t) ++bottom;
  if (bottom - top + 1 >= 3) for (let r = top; r <= bottom; ++r) cells.push([col, r]);
  return cells;
}

// The swap of two neighbours whose run wears down the most tiles: { a, b, cells, worn }, or null.
export function findMove(tiles, items) {
  const movable = (c, r) => c >= 1 && c <= COLS - 2 && r >= 1 && r <= ROWS - 2 && [1, 2, 3].includes(tiles[r][c]) &&
    items[r][c] !== 0;
  let best = null;
  for (let r = 1; r < ROWS - 1; ++r) {
    for (let c = 1; c < COLS - 1; ++c) {
      for (const [c2, r2] of [[c + 1, r], [c, r + 1]]) {
        if (!movable(c, r) || !movable(c2, r2) || items[r][c] === items[r2][c2]) continue;
        const swapped = items.map((row) => row.slice());
        [swapped[r][c], swapped[r2][c2]] = [swapped[r2][c2], swapped[r][c]];
        const seen = new Set();
        const cells = [];
        for (const cell of [...runCells(swapped, c, r), ...runCells(swapped, c2, r2)]) {
          const k = cell.join(',');
          if (!seen.has(k)) { seen.add(k); cells.push(cell); }
        }
        const worn = cells.filter(([x, y]) => tiles[y][x] >= 2).length;
        if (cells.length && (best === null || worn > best.worn)) best = { a: [c, r], b: [c2, r2], cells, worn };
      }
    }
  }
  return best;
}
