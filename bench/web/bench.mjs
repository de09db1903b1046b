// The browser edition's costs in the system's Chromium, printed beside the
// desktop program's: the time from navigation to the first frame, the
// milliseconds a tick and its frame take over 60 s of scripted play, the
// ticks a second, and the page's CPU use. Run by `tools/web bench`, which
// builds build/web/ and the desktop's benchmarks first.
//
//   node bench/web/bench.mjs [--seconds 60] [--loads 5] [--desktop BUILD | --no-desktop]
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import {
  PHASE, SOURCE_DIR, launchBrowser, openGame, read, startServer, waitFor,
} from '../../tests/web/harness.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
}
const PLAY_SECONDS = Number(option('--seconds', 60));
const LOADS = Number(option('--loads', 5));
const DESKTOP_BUILD = process.argv.includes('--no-desktop') ? null
  : option('--desktop', path.join(SOURCE_DIR, 'build/bench'));
const KEY_EVERY_MS = 120;
// The comparison table's cycle of keys; its first e sets off the earthquake.
const PLAY_KEYS = ['ArrowLeft', 'Space', 'ArrowDown', 'Space', 'ArrowRight', 'Space', 'ArrowUp',
  'h', 'Space', 'l', 'j', 'Space', 'k', 'Space', 'e'];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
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

async function costs(page) {
  const metrics = await page.metrics();
  const game = await read(page, () => ({
    ticks: Module.brivet.ticks(), cost: Module.brivet.tickCost(), ms: performance.now(),
  }));
  return { ...game, taskSeconds: metrics.TaskDuration, scriptSeconds: metrics.ScriptDuration };
}

async function scriptedPlay(browser, url) {
  const { page, problems } = await openGame(browser, url);
  await page.keyboard.press('s');
  await waitFor(async () => (await read(page, () => Module.brivet.phase())) === PHASE.running, 'a game');
  const start = await costs(page);
  const end = Date.now() + PLAY_SECONDS * 1000;
  let restarts = 0;
  for (let key = 0; Date.now() < end; key++) {
    await page.keyboard.press(PLAY_KEYS[key % PLAY_KEYS.length]);
    if ((await read(page, () => Module.brivet.phase())) === PHASE.over) {
      await page.keyboard.press('s');
      restarts++;
    }
    await sleep(KEY_EVERY_MS);
  }
  const stop = await costs(page);
  await page.close();
  const wallMs = stop.ms - start.ms;
  const ticks = stop.ticks - start.ticks;
  return {
    ticks,
    perSecond: (ticks * 1000) / wallMs,
    tickMs: (stop.cost.totalMs - start.cost.totalMs) / ticks,
    longestMs: stop.cost.longestMs,
    mainThreadPercent: ((stop.taskSeconds - start.taskSeconds) * 1e5) / wallMs,
    scriptPercent: ((stop.scriptSeconds - start.scriptSeconds) * 1e5) / wallMs,
    restarts,
    problems,
  };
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

const server = await startServer();
const browser = await launchBrowser();
let loads;
let play;
let version;
try {
  version = await browser.version();
  console.log(`measuring ${LOADS} loads and ${PLAY_SECONDS} s of scripted play in ${version} ...`);
  loads = await firstFrames(browser, server.url);
  play = await scriptedPlay(browser, server.url);
} finally {
  await browser.close();
  server.close();
}
const desktop = desktopFigures();

const cell = (value, digits) => (value === null || value === undefined || Number.isNaN(value)
  ? 'n/a' : value.toFixed(digits));
const row = (label, browserValue, desktopValue) =>
  console.log(label.padEnd(44) + browserValue.padStart(12) + desktopValue.padStart(12));

console.log();
console.log(`brivet in ${version} (headless, no GPU) beside the desktop program (Xvfb)`);
row('', 'browser', 'desktop');
row(`start-up to first frame, ms (median of ${LOADS})`, cell(median(loads), 0),
  cell(desktop && desktop.first_frame_ms, 0));
row('  fastest and slowest, ms', `${cell(Math.min(...loads), 0)}-${cell(Math.max(...loads), 0)}`,
  '');
row(`tick with its frame, ms (mean of ${play.ticks})`, cell(play.tickMs, 3),
  cell(desktop && (desktop.render_frame_us / 1000 + desktop.game_tick_ns / 1e6), 3));
row('tick with its frame, longest, ms', cell(play.longestMs, 2), '');
row('ticks a second in play', cell(play.perSecond, 2), '25.00');
row('CPU in play, % of one core', cell(play.mainThreadPercent, 1),
  cell(desktop && desktop.play_cpu_percent, 1));
row('  of which running the script, %', cell(play.scriptPercent, 1), '');
console.log();
console.log('The browser\'s tick is timed around CMD_TICK and render_frame in the page, in play;');
console.log('the desktop\'s is render_frame on a busy board in a quake plus game_tick on a busy');
console.log('board, from the view\'s and the model\'s benchmarks (dummy video): a worse case.');
console.log('The browser\'s CPU is its page\'s main thread (the tab\'s compositor, GPU and');
console.log('audio processes apart); the desktop\'s is the whole program\'s process.');
if (play.restarts) console.log(`(${play.restarts} games were lost and restarted in play)`);
if (play.problems.length) {
  console.log(`console errors in play: ${play.problems.join('; ')}`);
  process.exitCode = 1;
}
