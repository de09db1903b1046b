// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The browser edition's costs in the system's Chromium, against its floor
// page and beside the desktop program: the time from navigation to the first
// frame, then the game and the floor (bench/web/floor.cpp: the same page,
// flags, loop and clock, drawing only the background each tick) played side
// by side, each in a browser of its own, read in rounds over the same spans:
// the renderer's CPU, the whole browser's, and the milliseconds a tick with
// its frame takes, with the ratios round by round (median, least and
// greatest); then the renderer's CPU with the game paused, with both pages
// hidden, and in play with the CPU slowed 4x. Then the first frame over a phone's network and a home's, cold
// and warm (bench/web/loading.mjs). Run by `tools/web bench`, which builds
// build/web/, the floor page in build/web-floor/ and the desktop's
// benchmarks first.
//
//   node bench/web/bench.mjs [--seconds 60] [--rounds 12] [--loads 5]
//                            [--desktop BUILD | --no-desktop]
//                            [--network-loads 9] [--loading-only [--site FOLDER]]
// --loading-only measures the loading alone, of FOLDER if given (another
// build of the folder, an older one say).
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import {
  PHASE, SITE_DIR, SOURCE_DIR, launchBrowser, openGame, read, startServer, waitFor,
} from '../../tests/web/harness.mjs';
import { measureLoading } from './loading.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
}
const PLAY_SECONDS = Number(option('--seconds', 60));
const ROUNDS = Number(option('--rounds', 12));
const LOADS = Number(option('--loads', 5));
const NETWORK_LOADS = Number(option('--network-loads', 9));
const LOADING_ONLY = process.argv.includes('--loading-only');
const LOADING_SITE = option('--site', SITE_DIR);
const FLOOR_DIR = process.env.BRIVET_WEB_FLOOR_DIR || `${SITE_DIR}-floor`;
const DESKTOP_BUILD = process.argv.includes('--no-desktop') ? null
  : option('--desktop', path.join(SOURCE_DIR, 'build/bench'));
const KEY_EVERY_MS = 120;
// The comparison table's cycle of keys; its first e sets off the earthquake.
const PLAY_KEYS = ['ArrowLeft', 'Space', 'ArrowDown', 'Space', 'ArrowRight', 'Space', 'ArrowUp',
  'h', 'Space', 'l', 'j', 'Space', 'k', 'Space', 'e'];

const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Milliseconds from the start of navigation to the first frame drawn, on the
// page's own clock, in fresh tabs.
async function firstFrames(browser, url) {
  const times = [];
  for (let load = 0; load < LOADS; load++) {
    const { page } = await openGame(browser, url);
    times.push(await read(page, () => Module.firstFrameMs()));
    await page.close();
  }
  return times;
}

// The processes a browser started, by their kind (--type=renderer, gpu-process
// and so on; the browser's own has none), from /proc.
function browserProcesses(browser) {
  const root = browser.process().pid;
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // ended meanwhile
    }
  }
  const processes = [];
  for (const pid of parents.keys()) {
    for (let up = pid; up; up = parents.get(up)) {
      if (up !== root) continue;
      let kind = 'browser';
      try {
        const found = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
        if (found) kind = found[1];
      } catch {
        // ended meanwhile
      }
      processes.push({ pid, kind });
      break;
    }
  }
  return processes;
}

// CPU seconds of all the threads of a process so far, from the scheduler.
function cpuSeconds(pid) {
  let total = 0;
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      try {
        total += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      } catch {
        // a thread that ended meanwhile
      }
    }
  } catch {
    // the process ended
  }
  return total / 1e9;
}

function cpuOf(browser) {
  const processes = browserProcesses(browser);
  const sum = (list) => list.reduce((total, p) => total + cpuSeconds(p.pid), 0);
  return { renderer: sum(processes.filter((p) => p.kind === 'renderer')), browser: sum(processes) };
}

async function readings(run) {
  const game = await read(run.page, () => ({
    ticks: Module.brivet.ticks(), cost: Module.brivet.tickCost(), ms: performance.now(),
  }));
  return { ...game, cpu: cpuOf(run.browser) };
}

// One page in a browser of its own, so that its renderer is its own too.
async function start(url, startsGame) {
  const browser = await launchBrowser();
  const { page, problems } = await openGame(browser, url);
  if (startsGame) {
    await page.keyboard.press('s');
    await waitFor(async () => (await read(page, () => Module.brivet.phase())) === PHASE.running,
      'a game');
  }
  return { browser, page, problems, startsGame, restarts: 0, phases: {} };
}

// Both pages get the same keys at the same pace; the game starts a new game
// whenever one is lost.
async function type(runs, until) {
  for (let key = 0; Date.now() < until; key++) {
    for (const run of runs) {
      await run.page.keyboard.press(PLAY_KEYS[key % PLAY_KEYS.length]);
      if (run.startsGame && (await read(run.page, () => Module.brivet.phase())) === PHASE.over) {
        await run.page.keyboard.press('s');
        run.restarts++;
      }
    }
    await sleep(KEY_EVERY_MS);
  }
}

// The renderer's CPU of both pages over `seconds` in rounds, as they are
// now (paused, hidden): the rounds under `phase`.
async function measureSideBySide(runs, phase, seconds) {
  let last = runs.map((run) => ({ cpu: cpuOf(run.browser), ms: Date.now() }));
  for (const run of runs) run.phases[phase] = [];
  for (let round = 0; round < ROUNDS; round++) {
    await sleep((seconds * 1000) / ROUNDS);
    const now = runs.map((run) => ({ cpu: cpuOf(run.browser), ms: Date.now() }));
    runs.forEach((run, i) => {
      run.phases[phase].push({
        rendererPercent: ((now[i].cpu.renderer - last[i].cpu.renderer) * 1e5) / (now[i].ms - last[i].ms),
      });
    });
    last = now;
  }
}

// The game paused (P), then both pages hidden behind a tab of their own,
// at the CPU's own pace; then play again with the CPU slowed 4x, as a
// slower phone's.
async function quietAndSlow(runs) {
  const seconds = Math.max(PLAY_SECONDS / 2, 10);
  await runs[0].page.keyboard.press('p');
  await waitFor(async () => (await read(runs[0].page, () => Module.brivet.phase())) === PHASE.paused, 'the pause');
  await measureSideBySide(runs, 'paused', seconds);
  const covers = await Promise.all(runs.map(async (run) => {
    const cover = await run.browser.newPage();
    await cover.bringToFront();
    await waitFor(() => read(run.page, () => document.hidden), 'the page hidden');
    return cover;
  }));
  await measureSideBySide(runs, 'hidden', seconds);
  for (const [i, run] of runs.entries()) {
    await covers[i].close();
    await run.page.bringToFront();
    await waitFor(async () => !(await read(run.page, () => document.hidden)), 'the page shown');
    const session = await run.page.createCDPSession();
    await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  }
  await runs[0].page.keyboard.press('p');
  await waitFor(async () => (await read(runs[0].page, () => Module.brivet.phase())) === PHASE.running, 'play again');
  await playSideBySide(runs, 'play, CPU 4x slower');
}

async function playSideBySide(runs, phase = 'play') {
  const until = Date.now() + PLAY_SECONDS * 1000;
  const typing = type(runs, until + 1000);
  let last = await Promise.all(runs.map(readings));
  for (const run of runs) run.phases[phase] = [];
  for (let round = 0; round < ROUNDS; round++) {
    await sleep((PLAY_SECONDS * 1000) / ROUNDS);
    const now = await Promise.all(runs.map(readings));
    runs.forEach((run, i) => {
      const wallMs = now[i].ms - last[i].ms;
      const ticks = now[i].ticks - last[i].ticks;
      run.phases[phase].push({
        ticks,
        perSecond: (ticks * 1000) / wallMs,
        tickMs: (now[i].cost.totalMs - last[i].cost.totalMs) / ticks,
        rendererPercent: ((now[i].cpu.renderer - last[i].cpu.renderer) * 1e5) / wallMs,
        browserPercent: ((now[i].cpu.browser - last[i].cpu.browser) * 1e5) / wallMs,
      });
    });
    last = now;
  }
  await typing;
  for (const run of runs) run.longestMs ??= (await read(run.page, () => Module.brivet.tickCost())).longestMs;
}

// Where a tick's time goes: the page's canvas calls timed one by one, in a
// page of its own (the timing itself costs a little, so the game's own
// figures come from the untouched run). By the canvas call that Emscripten's
// SDL makes of each SDL call: a sprite blit or a whole-window picture is one
// drawImage, the black fill one fillRect between a save and a restore.
async function breakdown(url, seconds) {
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      const kinds = { sprite: [0, 0], picture: [0, 0], fill: [0, 0] };
      window.canvasCalls = kinds;
      const context = CanvasRenderingContext2D.prototype;
      const time = (name, kind) => {
        const call = context[name];
        context[name] = function (...args) {
          if (this.canvas.id !== 'canvas') return call.apply(this, args);
          const started = performance.now();
          const result = call.apply(this, args);
          const counted = kinds[typeof kind === 'function' ? kind(args, this.canvas) : kind];
          counted[0]++;
          counted[1] += performance.now() - started;
          return result;
        };
      };
      // drawImage(source, sx, sy, sw, sh, dx, dy, dw, dh): a whole-window
      // picture is as wide as the canvas.
      time('drawImage', (args, canvas) => (args[3] === canvas.width ? 'picture' : 'sprite'));
      for (const name of ['fillRect', 'save', 'restore']) time(name, 'fill');
    });
    await page.setViewport({ width: 600, height: 1200 });
    await page.goto(url, { waitUntil: 'load' });
    await waitFor(() => read(page, () => !!window.Module && Module.firstFrameMs() !== null),
      'the first frame');
    await page.keyboard.press('s');
    const take = () => read(page, () => ({
      ticks: Module.brivet.ticks(), cost: Module.brivet.tickCost(),
      calls: JSON.parse(JSON.stringify(window.canvasCalls)),
    }));
    const before = await take();
    const until = Date.now() + seconds * 1000;
    for (let key = 0; Date.now() < until; key++) {
      await page.keyboard.press(PLAY_KEYS[key % PLAY_KEYS.length]);
      await sleep(KEY_EVERY_MS);
    }
    const after = await take();
    const ticks = after.ticks - before.ticks;
    const parts = {};
    for (const kind of Object.keys(after.calls)) {
      parts[kind] = {
        calls: (after.calls[kind][0] - before.calls[kind][0]) / ticks,
        ms: (after.calls[kind][1] - before.calls[kind][1]) / ticks,
      };
    }
    return { tickMs: (after.cost.totalMs - before.cost.totalMs) / ticks, parts };
  } finally {
    await browser.close();
  }
}

function desktopFigures() {
  if (!DESKTOP_BUILD) return null;
  console.log(`measuring the desktop program (${DESKTOP_BUILD}) ...`);
  const run = spawnSync(path.join(SOURCE_DIR, 'bench/web/desktop-figures'), [DESKTOP_BUILD],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'], timeout: 300000 });
  if (run.status !== 0) {
    console.log(`the desktop figures failed (status ${run.status}); the browser's stand alone`);
    return null;
  }
  return JSON.parse(run.stdout.trim().split('\n').pop());
}

const cell = (value, digits) => (value === null || value === undefined || Number.isNaN(value)
  ? 'n/a' : value.toFixed(digits));
const spread = (values, digits) => {
  const ordered = sorted(values);
  return `${cell(median(ordered), digits)} (${cell(ordered[0], digits)}-` +
    `${cell(ordered[ordered.length - 1], digits)})`;
};
const row = (label, ...values) => console.log(label.padEnd(40) + values.map((v) => v.padStart(22)).join(''));

async function loading() {
  const browser = await launchBrowser();
  let figures;
  let version;
  try {
    version = await browser.version();
    console.log(`measuring ${NETWORK_LOADS} loads of ${LOADING_SITE} each way over a phone's network and a home's ...`);
    figures = await measureLoading(browser, LOADING_SITE, NETWORK_LOADS);
  } finally {
    await browser.close();
  }
  console.log();
  console.log(`first frame in ${version}, ms from navigation, median (least-greatest) of ${NETWORK_LOADS}`);
  console.log('loads, served with brotli copies; emulated: Chromium\'s emulation on the page and its');
  console.log('worker; shaped: every byte through a proxy that holds it back, the worker\'s update check too');
  for (const [name, times] of Object.entries(figures)) row(name, spread(times, 0));
}

if (LOADING_ONLY) {
  await loading();
  process.exit(0);
}

const gameServer = await startServer();
const floorServer = await startServer(FLOOR_DIR);
let loads;
let version;
let parts;
const runs = [];
try {
  const browser = await launchBrowser();
  try {
    version = await browser.version();
    console.log(`measuring ${LOADS} loads in ${version} ...`);
    loads = await firstFrames(browser, gameServer.url);
  } finally {
    await browser.close();
  }
  console.log(`measuring ${PLAY_SECONDS} s of scripted play beside the floor page, ` +
    `in ${ROUNDS} rounds ...`);
  runs.push(await start(gameServer.url, true));
  runs.push(await start(floorServer.url, false));
  await playSideBySide(runs);
  console.log('measuring both paused, hidden, and in play with the CPU slowed 4x ...');
  await quietAndSlow(runs);
  console.log('timing the canvas calls of a tick ...');
  parts = await breakdown(gameServer.url, Math.min(PLAY_SECONDS, 20));
} finally {
  for (const run of runs) await run.browser.close();
  gameServer.close();
  floorServer.close();
}
const desktop = desktopFigures();
const [game, floor] = runs;

const column = (run, key, phase = 'play') => run.phases[phase].map((round) => round[key]);
const ratios = (key, phase = 'play') => game.phases[phase].map((round, i) => round[key] / floor.phases[phase][i][key]);

console.log();
console.log(`brivet in ${version} (headless, no GPU), against its floor page, ${ROUNDS} rounds`);
console.log('of one side-by-side run; median (least-greatest) of the rounds');
row('', 'brivet', 'floor', 'brivet / floor');
row('tick with its frame, ms', spread(column(game, 'tickMs'), 3), spread(column(floor, 'tickMs'), 3),
  spread(ratios('tickMs'), 2));
row('tick with its frame, longest, ms', cell(game.longestMs, 2), cell(floor.longestMs, 2), '');
row('ticks a second', spread(column(game, 'perSecond'), 2), spread(column(floor, 'perSecond'), 2),
  '');
row('renderer CPU, % of one core', spread(column(game, 'rendererPercent'), 2),
  spread(column(floor, 'rendererPercent'), 2), spread(ratios('rendererPercent'), 2));
row('whole browser CPU, % of one core', spread(column(game, 'browserPercent'), 2),
  spread(column(floor, 'browserPercent'), 2), spread(ratios('browserPercent'), 2));
for (const phase of ['paused', 'hidden', 'play, CPU 4x slower']) {
  row(`renderer CPU, ${phase}`, spread(column(game, 'rendererPercent', phase), 2),
    spread(column(floor, 'rendererPercent', phase), 2), spread(ratios('rendererPercent', phase), 2));
}
console.log();
console.log('where a tick of the game goes (its canvas calls timed one by one, in a page of its own)');
const { sprite, picture, fill } = parts.parts;
const shown = (part) => `${cell(part.calls, 1)} calls, ${cell(part.ms, 3)} ms`;
row('  sprites, one drawImage each', shown(sprite));
row('  whole-window pictures, drawImage', shown(picture));
row('  black fill: fillRect, save, restore', shown(fill));
row('  the rest: script, game, timing', `${cell(parts.tickMs - sprite.ms - picture.ms - fill.ms, 3)} ms`);
row('  the whole tick, timed so', `${cell(parts.tickMs, 3)} ms`);
console.log();
console.log('beside the desktop program (Xvfb)');
row('', 'browser', 'desktop');
row(`start-up to first frame, ms (median of ${LOADS})`, cell(median(loads), 0),
  cell(desktop && desktop.first_frame_ms, 0));
row('  fastest and slowest, ms', `${cell(Math.min(...loads), 0)}-${cell(Math.max(...loads), 0)}`,
  '');
row('tick with its frame, ms', cell(median(column(game, 'tickMs')), 3),
  cell(desktop && (desktop.render_frame_us / 1000 + desktop.game_tick_ns / 1e6), 3));
row('CPU in play, % of one core', cell(median(column(game, 'rendererPercent')), 1),
  cell(desktop && desktop.play_cpu_percent, 1));
console.log();
console.log('The browser\'s tick is timed around CMD_TICK and render_frame in the page, in play, and');
console.log('the floor\'s around its one blit; the desktop\'s is render_frame on a busy board in a');
console.log('quake plus game_tick on a busy board, from the view\'s and the model\'s benchmarks (dummy');
console.log('video): a worse case. The renderer is the page\'s process; the whole browser adds its');
console.log('compositing, GPU and audio processes. The desktop\'s CPU is the whole program\'s process.');
console.log('Paused: the game paused by P, the floor as it runs; hidden: both pages behind a tab of');
console.log('their own; CPU 4x slower: play again under Chromium\'s CPU throttling, as a slower phone.');
if (game.restarts) console.log(`(${game.restarts} games were lost and restarted in play)`);
const problems = [...game.problems, ...floor.problems];
if (problems.length) {
  console.log(`console errors in play: ${problems.join('; ')}`);
  process.exitCode = 1;
}
console.log();
await loading();
