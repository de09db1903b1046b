// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the browser tests and the benchmark share: the page served by the
// real serve command, the system's Chromium driven by puppeteer-core, and
// the ways of reading what the player sees and hears.
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import {
  cpSync, mkdtempSync, rmSync, readFileSync, statSync, truncateSync,
} from 'node:fs';
import { createServer } from 'node:http';
import { cpus, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import { settledPair } from './board.mjs';

export const SOURCE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE_DIR = process.env.BRIVET_WEB_DIR || path.join(SOURCE_DIR, 'build/web');
export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// The numbers the page shares with the program, written from its headers
// into the served folder.
const numbersScript = readFileSync(path.join(SITE_DIR, 'numbers.js'), 'utf8');
const NUMBERS = JSON.parse(numbersScript.slice(numbersScript.indexOf('{'), numbersScript.lastIndexOf('}') + 1));
export const WIDTH = NUMBERS.WINDOW_WIDTH;
export const HEIGHT = NUMBERS.WINDOW_HEIGHT;
export const CELL = NUMBERS.CELL_SIZE;
export const COLS = NUMBERS.BOARD_COLS;
export const ROWS = NUMBERS.BOARD_ROWS;
export const BOTTOM = ROWS - 1;
export const TICK_MS = NUMBERS.TICK_MS;
export const PHASE = NUMBERS.PHASE;
export const {
  KEY_REPEAT_DELAY_MS, KEY_REPEAT_INTERVAL_MS, MIXER_MAX_VOLUME, MOST_DUE_AT_ONCE, MUSIC_START_VOLUME,
  MUSIC_VOLUME_STEP,
} = NUMBERS;

// How many times longer than on an idle machine a task takes now to get its
// turn on a core: the tasks there are to run for each core, over the last
// minute or at this moment, whichever is more, at least 1.
const CORES = cpus().length;
export function slowness() {
  const fields = readFileSync('/proc/loadavg', 'utf8').split(' ');
  return Math.max(1, Number(fields[0]) / CORES, Number(fields[3].split('/')[0]) / CORES);
}

// A time limit of `ms` of an idle machine: each check of `passed()` spends
// the time since the last at the rate the machine's slowness allows, so a
// wait lasts as long on a loaded machine as the work it waits for takes
// there, and still ends.
export function deadline(ms) {
  let left = ms;
  let last = Date.now();
  return {
    passed() {
      const now = Date.now();
      left -= (now - last) / slowness();
      last = now;
      return left < 0;
    },
  };
}

// A limit that cannot be checked as it goes (a test's or a call's own):
// `ms` of an idle machine at the slowness of now.
export const patient = (ms) => Math.round(ms * slowness());

// Polls `condition` until it gives a true value, which it returns; fails
// with `what` after a deadline of `timeoutMs`.
export async function waitFor(condition, what, timeoutMs = 20000, everyMs = 20) {
  const limit = deadline(timeoutMs);
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (limit.passed()) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, everyMs));
  }
}

// Serves the folder with `tools/web serve` on a free port of 127.0.0.1.
export async function startServer(dir = SITE_DIR) {
  const server = spawn(path.join(SOURCE_DIR, 'tools/web'), ['serve', '--port', '0', dir], {
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  });
  let output = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no port from the server: ${output}`)),
      patient(20000));
    const read = (chunk) => {
      output += chunk;
      const found = /127\.0\.0\.1:(\d+)/.exec(output);
      if (found && found[1] !== '0') {
        clearTimeout(timer);
        resolve(Number(found[1]));
      }
    };
    server.stdout.on('data', read);
    server.stderr.on('data', read);
    server.on('exit', (code) => reject(new Error(`server ended (${code}): ${output}`)));
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    close() {
      try {
        process.kill(-server.pid, 'SIGTERM');
      } catch {
        // already gone
      }
    },
  };
}

// The Content-Type of each kind of file, as hosts send them.
const TYPES = {
  '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.mp3': 'audio/mpeg',
};
// Serves the folder as other static hosts do. `types` maps a file's name or
// extension to the Content-Type sent for it, for a host that gets some
// wrong. `fallback`: every path that
// is no file is answered with index.html, status 200 (a single-page app's
// host). `compressed`: a file's .br or .gz copy beside it is sent in its
// place to a browser that takes it. `hold(name)`: a promise the answer for
// that file waits for, or null. `headers`: more headers sent with every
// answer (a security policy, nosniff). `mislabel`: maps a file's name to the
// Content-Encoding its own bytes are labelled with. Answers carry an ETag
// and honour If-None-Match, as hosts do. `requests` lists the names asked
// for.
export async function startHost(dir, {
  types = {}, fallback = false, compressed = false, hold, headers: extra = {}, mislabel = {},
} = {}) {
  const requests = [];
  const server = createServer(async (request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (name.endsWith('/')) name += 'index.html';
    requests.push(name.slice(1));
    if (hold) await hold(name.slice(1));
    const read = (file) => {
      try {
        return readFileSync(path.join(dir, path.normalize(file)));
      } catch {
        return null;
      }
    };
    let body = read(name);
    if (!body && fallback) {
      name = '/index.html';
      body = read(name);
    }
    if (!body) {
      response.writeHead(404).end();
      return;
    }
    const extension = path.extname(name);
    const headers = {
      'Content-Type': types[name.slice(1)] || types[extension] || TYPES[extension] || 'application/octet-stream',
      ETag: `"${createHash('sha256').update(body).digest('hex').slice(0, 16)}"`,
      Vary: 'Accept-Encoding',
      ...extra,
    };
    if (mislabel[name.slice(1)]) headers['Content-Encoding'] = mislabel[name.slice(1)];
    if (request.headers['if-none-match'] === headers.ETag) {
      response.writeHead(304, headers).end();
      return;
    }
    const accepted = request.headers['accept-encoding'] || '';
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      const copy = compressed && accepted.includes(encoding) ? read(name + suffix) : null;
      if (copy) {
        headers['Content-Encoding'] = encoding;
        body = copy;
        break;
      }
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    close() {
      server.closeAllConnections();
      server.close();
    },
  };
}

// A copy of the built folder to change; `remove()` deletes it.
export function copySite(subfolder = '') {
  const root = mkdtempSync(path.join(tmpdir(), 'brivet-copy-'));
  const dir = path.join(root, subfolder);
  cpSync(SITE_DIR, dir, { recursive: true });
  return { root, dir, remove: () => rmSync(root, { recursive: true, force: true }) };
}

// A copy of the built folder (in `subfolder` of a fresh folder, as
// copySite's), changed by `change(dir, copy)` unless that is null, served by
// `serve(dir, copy)` and given to `body(server, copy)`, whose value it
// gives; however they end, the server is closed and the copy removed.
export async function withCopy(change, serve, body, subfolder = '') {
  const copy = copySite(subfolder);
  try {
    if (change) change(copy.dir, copy);
    const server = await serve(copy.dir, copy);
    try {
      return await body(server, copy);
    } finally {
      server.close();
    }
  } finally {
    copy.remove();
  }
}

// Changes to a copy of the folder: a file removed, a file cut to half its size.
export const removeFile = (name) => (dir) => rmSync(path.join(dir, name));
export const halveFile = (name) => (dir) => {
  const file = path.join(dir, name);
  truncateSync(file, Math.floor(statSync(file).size / 2));
};

// The hosts a broken copy is served by: as it is, and by a host that answers
// every path that is no file with the page.
export const SERVED = { name: 'tools/web serve', start: (dir) => startServer(dir) };
export const FALLBACK_HOST = { name: 'a host that answers every path with the page', fallback: true,
  start: (dir) => startHost(dir, { fallback: true }) };

// How the page's line for a broken file ends, when copying the folder again
// mends it.
export const COPY_AGAIN = ': copy the whole game folder to the server again, then reload the page.';
// The line's start for a file that a host answering with the page sent the
// page in place of.
export const NOT_THE_GAMES = (name) => `${name} is not the game's file (the server answered with a page)`;
// A page script of the copy missing and cut short: the change, and the
// line's start, on a host that answers with the page too (`onFallback`).
export const brokenScript = (name) => ({
  missing: { change: removeFile(name), says: `${name} could not be loaded from the server`,
    onFallback: NOT_THE_GAMES(name) },
  cutShort: { change: halveFile(name), says: `${name} is incomplete or damaged` },
});

// The system's Chromium, headless, with a profile of its own for this run
// and none of its calls home; `extraArgs` go on its command line.
export async function launchBrowser(extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'brivet-chromium-'));
  // puppeteer adds --headless (as --headless=new, the same in Chromium now),
  // --disable-background-networking, --disable-sync and --no-first-run.
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--disable-component-update',
    `--user-data-dir=${profile}`,
    // As a browser on a desktop does: no sound before the player's gesture.
    '--autoplay-policy=document-user-activation-required',
    ...extraArgs,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    pipe: true,
    args,
    // The sound goes out as in a browser on a desktop.
    ignoreDefaultArgs: ['--mute-audio'],
    // The browser's start and each call to it.
    timeout: patient(30000),
    protocolTimeout: patient(120000),
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// The served folder and one browser for the tests of one file: started
// before its first test, closed after its last.
export function siteAndBrowser() {
  const session = {};
  before(async () => {
    session.server = await startServer();
    session.browser = await launchBrowser();
  });
  after(async () => {
    if (session.browser) await session.browser.close();
    if (session.server) session.server.close();
  });
  return session;
}

// Runs `fn(...args)` in the page and gives its value. Unlike page.evaluate,
// the call counts as no gesture of the player's, which would let the page's
// sound start.
const sessions = new WeakMap();
export async function read(page, fn, ...args) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const answer = await sessions.get(page).send('Runtime.evaluate', {
    expression: `(${fn.toString()})(...${JSON.stringify(args)})`,
    returnByValue: true,
    awaitPromise: true,
    userGesture: false,
  });
  if (answer.exceptionDetails) {
    const details = answer.exceptionDetails;
    throw new Error(`in the page: ${details.exception ? details.exception.description : details.text}`);
  }
  return answer.result.value;
}

// A phone in the hand: a screen of 390 x 844 CSS pixels, three screen
// pixels to one, touch and no keyboard.
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A tab that starts as on a first visit, whatever game an earlier tab of
// the browser left running (the page takes it back): the kept game is
// dropped as the tab's first page loads, and kept across its reloads.
export async function freshTab(page) {
  await page.evaluateOnNewDocument(() => {
    try {
      if (sessionStorage.getItem('brivet-test-tab')) return;
      sessionStorage.setItem('brivet-test-tab', 'fresh');
      localStorage.removeItem('brivet-game');
    } catch {
      // a document with no storage of the site's (a blank page, another origin)
    }
  });
}

// Every console error, uncaught exception and failed request of `page`, as
// they come: the list they are kept in.
export function keepProblems(page) {
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`exception: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return problems;
}

// Opens the game in a new tab of `width` x `height` CSS pixels (and the
// device's other viewport settings, such as PHONE's) and keeps every console
// error, uncaught exception and failed request in `problems`. `setUp(page)`
// runs before the page loads. The tab starts fresh (freshTab) unless
// `keptGame`, when it takes back the game left on the device.
export async function openGame(browser, url, { width = 600, height = 1200, setUp, keptGame = false,
  ...device } = {}) {
  const page = await browser.newPage();
  // Loading and puppeteer's own waits, 30 s of an idle machine by default.
  page.setDefaultTimeout(patient(30000));
  if (!keptGame) await freshTab(page);
  if (setUp) await setUp(page);
  const problems = keepProblems(page);
  await page.setViewport({ width, height, ...device });
  await page.goto(url, { waitUntil: 'load' });
  await waitForFirstFrame(page, problems);
  return { page, problems };
}

// Waits for the game's first frame on `page` (after a load or a reload,
// and any load the page makes again of itself); on failure says what the
// page shows and the `problems` openGame kept.
export async function waitForFirstFrame(page, problems = [], what = 'the first frame') {
  try {
    await waitFor(() => read(page, () => !!window.Module && Module.firstFrameMs() !== null)
      .catch(() => false), what);
  } catch (error) {
    const said = await read(page, () => document.body.innerText).catch(() => '');
    throw new Error(`${error.message}; the page says: ${said.trim()}; ` +
      `problems: ${problems.join('; ') || 'none'}`);
  }
}

// The middle of the page's element `id`, in CSS pixels: where a click or a
// tap on it lands.
export const middleOf = (page, id) => read(page, (which) => {
  const rect = document.getElementById(which).getBoundingClientRect();
  return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
}, id);

// Where the game's picture lies on the page, in CSS pixels, and how many of
// them a game pixel takes.
export const pictureBox = (page) => read(page, () => {
  const rect = Module.canvas.getBoundingClientRect();
  return { left: rect.left, top: rect.top, scale: rect.width / Module.canvas.width };
});

// Reads in one turn of the page, so that the frame and the record agree:
// the canvas's pixels (RGBA, WIDTH x HEIGHT), the tick count, the phase, the
// cursor and the board.
export async function snapshot(page) {
  const shot = await read(page, () => {
    const context = Module.canvas.getContext('2d');
    const pixels = context.getImageData(0, 0, Module.canvas.width, Module.canvas.height).data;
    let binary = '';
    for (let i = 0; i < pixels.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    }
    return {
      pixels: btoa(binary),
      ticks: Module.brivet.ticks(),
      phase: Module.brivet.phase(),
      cursor: Module.brivet.cursor(),
      board: Module.brivet.board(),
    };
  });
  shot.pixels = Buffer.from(shot.pixels, 'base64');
  return shot;
}

// Waits until the game has run at least `count` more ticks than it had.
export async function waitTicks(page, count) {
  const start = await read(page, () => Module.brivet.ticks());
  await waitFor(async () => (await read(page, () => Module.brivet.ticks())) >= start + count,
    `${count} ticks`);
}

// Starts a game with S and waits until it has ticked on in it.
export async function startGame(page) {
  await page.keyboard.press('s');
  await waitFor(async () => (await read(page, () => Module.brivet.phase())) === PHASE.running,
    'the game to start');
  await waitTicks(page, 10);
}

// Decodes a PNG of the data folder in the page, with the browser's own
// decoder, to RGBA pixels.
export async function decodeDataPicture(page, relativePath) {
  const base64 = readFileSync(path.join(SOURCE_DIR, 'data', relativePath)).toString('base64');
  const decoded = await read(page, async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let binary = '';
    for (let i = 0; i < pixels.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    }
    return { width: bitmap.width, height: bitmap.height, pixels: btoa(binary) };
  }, base64);
  decoded.pixels = Buffer.from(decoded.pixels, 'base64');
  return decoded;
}

// Where the game's pictures lie on its sprite sheet.
export const SPRITES = {
  block: (color) => ({ x: (color - 1) * CELL, y: CELL, w: CELL, h: CELL }),
  paused: { x: 32, y: 96, w: 128, h: 32 },
  prompt: { x: 64, y: 0, w: 192, h: 32 },
};
export const PAUSED_AT = { x: 32, y: 128 };
// The prompt strip of the game-over screen.
export const PROMPT_AT = { x: 0, y: 192 };

// Every channel of every pixel may differ from the picture by this much: the
// browser draws with its own arithmetic.
export const TOLERANCE = 3;

// How many of the sprite's opaque pixels show at (x, y) of the frame within
// TOLERANCE, out of how many there are.
export function spriteShows(frame, sheet, sprite, x, y) {
  let opaque = 0;
  let shown = 0;
  for (let j = 0; j < sprite.h; j++) {
    for (let i = 0; i < sprite.w; i++) {
      const from = ((sprite.y + j) * sheet.width + sprite.x + i) * 4;
      if (sheet.pixels[from + 3] !== 255) continue;
      opaque++;
      const to = ((y + j) * WIDTH + x + i) * 4;
      let same = true;
      for (let c = 0; c < 3; c++) {
        if (Math.abs(frame[to + c] - sheet.pixels[from + c]) > TOLERANCE) same = false;
      }
      if (same) shown++;
    }
  }
  return { opaque, shown };
}

// A pair of the bottom row of a settled board (nothing falling, nothing
// bursting) whose swap changes the two cells and nothing else. Null when
// there is none.
function quietPair(board) {
  if (board.flat().some((cell) => cell.burst !== 0 || cell.falling !== 0)) return null;
  for (let col = 0; col + 1 < COLS; col++) if (settledPair(board, col, BOTTOM)) return { col, row: BOTTOM };
  return null;
}

// Deals (by calling `deal`, which starts a new game) until a settled board
// has a quiet pair, and gives it; a few deals always do.
export async function dealQuietPair(page, deal) {
  for (let attempt = 0; attempt < 10; attempt++) {
    // The dealt blocks fall a row every third tick and runs burst: settled
    // within two seconds.
    const pair = await waitFor(async () => quietPair((await snapshot(page)).board),
      'a settled board with a quiet pair', 4000, 40).catch(() => null);
    if (pair) return pair;
    await deal();
  }
  throw new Error('no deal with a quiet pair in the bottom row');
}

// Input waits in the page's queue until the loop's next call.
export async function cursorReaches(page, expected, what) {
  const same = (cursor) => cursor.col === expected.col && cursor.row === expected.row;
  const cursor = await waitFor(async () => {
    const now = await read(page, () => Module.brivet.cursor());
    return same(now) ? now : null;
  }, what, 5000).catch(() => read(page, () => Module.brivet.cursor()));
  assert.deepEqual(cursor, expected, what);
}

export async function expectSwapped(page, pair, before) {
  const left = before[pair.col][pair.row].color;
  const right = before[pair.col + 1][pair.row].color;
  const after = await waitFor(async () => {
    const board = (await snapshot(page)).board;
    return board[pair.col][pair.row].color === right ? board : null;
  }, 'the swap', 5000);
  assert.equal(after[pair.col][pair.row].color, right);
  assert.equal(after[pair.col + 1][pair.row].color, left);
}

// The game's event and command codes by name, for the recorded games
// (replay.mjs).
export const EVENT = NUMBERS.EVENT;
export const COMMAND = NUMBERS.COMMAND;
