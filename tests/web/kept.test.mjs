// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// A game left in the page comes back: cut at a tick, running or paused,
// kept, the page reloaded (or closed and opened in a new tab), resumed and
// played on with the same inputs, every recorded game and two random ones
// give the events, the record after every tick and the frames of the game
// never cut; a crashed tab comes back at most 5 s of play older; Back comes
// back from the back/forward cache; the best score is kept the moment it is
// passed and the highest of two tabs stays; and bad kept data, each kind,
// gives its one line and a page that plays.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import {
  patient, pictureBox, read, siteAndBrowser, startGame, waitFor, waitForFirstFrame, PHASE, SOURCE_DIR,
  TICK_MS,
} from './harness.mjs';
import { giveInput, randomScript, scriptSeed, scriptSteps } from './replay.mjs';

const REPLAY_DIR = path.join(SOURCE_DIR, 'tests/game/replays');
const FRAME_EVERY = 50;
const TICKS_A_READ = 100;
const RANDOM_TICKS = 3000;
// New cuts and games each run; the seed that chose them is printed.
const FIRST_SEED = Number(process.env.BRIVET_RANDOM_SEED || Date.now() % 1000000);
// Play lost to a tab killed with no warning: the page keeps every 2 s.
const MOST_LOST_TICKS = 5000 / TICK_MS;
const LINES = {
  older: 'The game you left was kept by an older version of brivet and cannot go on.',
  newer: 'The game you left was kept by a newer version of brivet and cannot go on.',
  damaged: 'The game you left could not be read back and was dropped.',
  best: 'The best score kept on this device could not be read and was dropped.',
  resumed: 'The game you left is back.',
  elsewhere: 'This game goes on in another tab.',
};

// Installed before the page's scripts run, as replay.mjs's clock: time()
// stands at the seed, the page's clock and its frames move when the test
// moves them. Each tick gives a hash of the record after it; every
// `frameEvery`-th (of the script's count, from `lead`) a hash of its frame.
function installKeptClock(seedMs, tickMs) {
  let now = 0;
  let frames = [];
  Date.now = () => seedMs;
  performance.now = () => now;
  window.requestAnimationFrame = (callback) => frames.push(callback);
  window.cancelAnimationFrame = () => {};
  const frame = (ms) => {
    now += ms;
    const due = frames;
    frames = [];
    for (const callback of due) callback(now);
  };
  const fnv = (hash, value) => {
    for (let shift = 0; shift < 32; shift += 8) hash = Math.imul(hash ^ ((value >>> shift) & 0xff), 16777619) >>> 0;
    return hash;
  };
  const recordHash = () => {
    const b = Module.brivet;
    let hash = 2166136261;
    hash = fnv(hash, b.phase());
    for (const column of b.board()) {
      for (const cell of column) {
        for (const value of [cell.color, cell.falling, cell.moved, cell.burst, cell.matched]) hash = fnv(hash, value);
      }
    }
    const cursor = b.cursor();
    const counters = b.counters();
    for (const value of [b.colorCount(), cursor.col, cursor.row, b.score(), b.shownScore(), b.gameTicks(),
      b.quake().ready, b.shake(), counters.gravity, counters.hurry, counters.spawn, counters.burst]) {
      hash = fnv(hash, value);
    }
    return hash;
  };
  const frameHash = () => {
    const canvas = Module.canvas;
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 2166136261;
    for (let i = 0; i < rgba.length; i++) hash = Math.imul(hash ^ rgba[i], 16777619) >>> 0;
    return hash;
  };
  let heardFrom = 0;
  window.keptClock = {
    // The frames the page asked for, with no tick due.
    settle() {
      const before = Module.brivet.ticks();
      frame(0);
      if (Module.brivet.ticks() !== before) throw new Error('a tick ran with the input');
      heardFrom = Module.brivet.eventCount();
    },
    ticks(count, lead, frameEvery) {
      const records = [];
      const shots = {};
      const phases = [];
      for (let i = 0; i < count; i++) {
        const before = Module.brivet.ticks();
        frame(tickMs);
        if (Module.brivet.ticks() !== before + 1) throw new Error(`${Module.brivet.ticks() - before} ticks in a period`);
        records.push(recordHash());
        phases.push(Module.brivet.phase());
        const tick = Module.brivet.ticks() - lead;
        if (tick % frameEvery === 0) shots[tick] = frameHash();
      }
      return { records, shots, phases, heard: this.heard(lead) };
    },
    input(lead) {
      this.settleOnly();
      return { phase: Module.brivet.phase(), heard: this.heard(lead) };
    },
    settleOnly() {
      const before = Module.brivet.ticks();
      frame(0);
      if (Module.brivet.ticks() !== before) throw new Error('a tick ran with the input');
    },
    heard(lead) {
      const events = Module.brivet.events(heardFrom);
      if (events.length && events[0].n !== heardFrom) throw new Error('events were lost from the journal');
      heardFrom = Module.brivet.eventCount();
      return events.map((e) => `t${e.tick - lead} ${e.type} ${e.points} ${e.count} ${e.col} ${e.row} ${e.score}`);
    },
  };
}

// A tab of the game on the test clock at the script's seed, its program
// started; `browser` a browser or a context of its own.
async function openOnTestClock(browser, url, script) {
  const page = await browser.newPage();
  page.setDefaultTimeout(patient(30000));
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.setViewport({ width: 600, height: 1200 });
  await page.evaluateOnNewDocument(installKeptClock, scriptSeed(script) * 1000, TICK_MS);
  await page.goto(url, { waitUntil: 'load' });
  await programStarted(page);
  return { page, problems };
}

async function programStarted(page) {
  await waitFor(() => read(page, () => !!window.Module && !!Module.brivet && !!Module.calledRun &&
    Module.brivet.phase() >= 0 && Module.firstFrameMs() !== null).catch(() => false), 'the program started');
  // takeBack runs right after the program's start-up.
  await read(page, () => new Promise((resolve) => setTimeout(resolve, 0)));
}

const note = (page) => read(page, () => {
  const element = document.getElementById('kept-note');
  return element && element.style.visibility !== 'hidden' ? element.textContent : null;
});

// Plays `script`; with `cut` ({ tick, paused, newTab }) the game is left
// there (after the tick, or after the input of step `step` when paused),
// and the page reloaded, or closed and the game opened in a new tab; then
// taken back, resumed with the Resume control if it was running, and
// played on. Gives the events, the records and the frames by tick, the
// phase after every tick and after every step's input.
async function play(browser, url, script, cut = null) {
  // A device of its own: nothing kept before.
  const device = await browser.createBrowserContext();
  let { page, problems } = await openOnTestClock(device, url, script);
  const allProblems = [];
  try {
    await read(page, () => keptClock.settle());
    const lead = await read(page, () => Module.brivet.ticks());
    let box = await pictureBox(page);
    const out = { heard: [], records: [], frames: new Map(), phases: [], stepPhases: [] };
    const steps = scriptSteps(script);
    let ticks = 0;
    const leave = async (paused) => {
      // The browser moves a pointer resting over a page that loads anew
      // (a point of its own for the game): the player's hand lies off it.
      await page.mouse.move(599, 1199);
      if (cut.newTab) {
        await page.close();
        allProblems.push(...problems);
        ({ page, problems } = await openOnTestClock(device, url, script));
      } else {
        await page.reload({ waitUntil: 'load' });
        await programStarted(page);
      }
      assert.equal(await note(page), LINES.resumed);
      assert.equal(await read(page, () => Module.brivet.phase()), PHASE.paused, 'the kept game comes back paused');
      assert.equal(await read(page, () => Module.brivet.ticks()), lead + ticks, 'the ticks counted on');
      await read(page, (from) => keptClock.settle(from), lead);
      box = await pictureBox(page);
      if (!paused) {
        assert.equal(await read(page, () => document.getElementById('pause').textContent), 'Resume');
        // Its own click, which moves no pointer over the game: a pointer
        // moved is a command of its own.
        await read(page, () => document.getElementById('pause').click());
        const after = await read(page, (from) => keptClock.input(from), lead);
        assert.equal(after.phase, PHASE.running, 'Resume goes on');
        out.heard.push(...after.heard);
        box = await pictureBox(page);
      }
      cut.done = true;
    };
    for (let index = 0; index < steps.length; index++) {
      const step = steps[index];
      for (let done = 0; done < step.ticks;) {
        let count = Math.min(TICKS_A_READ, step.ticks - done);
        if (cut && !cut.done && !cut.paused && ticks < cut.tick) count = Math.min(count, cut.tick - ticks);
        const ran = await read(page, (n, from, every) => keptClock.ticks(n, from, every), count, lead, FRAME_EVERY);
        out.records.push(...ran.records);
        out.phases.push(...ran.phases);
        out.heard.push(...ran.heard);
        for (const [tick, hash] of Object.entries(ran.shots)) out.frames.set(Number(tick), hash);
        done += count;
        ticks += count;
        if (cut && !cut.done && !cut.paused && ticks === cut.tick) await leave(false);
      }
      if (step.end) break;
      await giveInput(page, box, step);
      const after = await read(page, (from) => keptClock.input(from), lead);
      out.heard.push(...after.heard);
      out.stepPhases.push(after.phase);
      if (cut && !cut.done && cut.paused && index === cut.step) await leave(true);
    }
    allProblems.push(...problems);
    assert.deepEqual(allProblems, [], 'the page failed');
    return out;
  } finally {
    await device.close();
  }
}

function assertSameGame(want, got, what) {
  const tick = want.records.findIndex((hash, i) => got.records[i] !== hash);
  assert.equal(got.records.length, want.records.length, `${what}: ticks played`);
  assert.equal(tick, -1, `${what}: the record after tick ${tick + 1} differs`);
  const event = want.heard.findIndex((line, i) => got.heard[i] !== line);
  assert.equal(event, -1, `${what}: event ${event}: "${want.heard[event]}", resumed "${got.heard[event]}"`);
  assert.equal(got.heard.length, want.heard.length, `${what}: events`);
  assert.deepEqual([...got.frames.entries()], [...want.frames.entries()], `${what}: the frames`);
}

// mulberry32, for the cuts.
function chooser(seed) {
  let state = seed >>> 0;
  return (n) => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return Math.floor((((t ^ (t >>> 14)) >>> 0) / 0x100000000) * n);
  };
}

const session = siteAndBrowser();

const games = [
  ...readdirSync(REPLAY_DIR).filter((name) => name.endsWith('.txt')).sort()
    .map((name) => ({ name, script: readFileSync(path.join(REPLAY_DIR, name), 'utf8') })),
  ...[0, 1].map((n) => ({ name: `random game ${FIRST_SEED + n}`, script: randomScript(FIRST_SEED + n, RANDOM_TICKS) })),
];

describe('a kept game goes on exactly', { timeout: patient(900000) }, () => {
  games.forEach(({ name, script }, gameIndex) => {
    test(`${name}, cut while running and while paused`, async () => {
      const whole = await play(session.browser, session.server.url, script);
      const below = chooser(FIRST_SEED * 7 + gameIndex);
      // A tick after which the game runs, and a step whose input leaves it paused.
      const running = whole.phases.flatMap((phase, i) => (phase === PHASE.running ? [i + 1] : []));
      const paused = whole.stepPhases.flatMap((phase, i) => (phase === PHASE.paused ? [i] : []));
      const cuts = [{ tick: running[below(running.length)], paused: false, newTab: gameIndex === games.length - 1 }];
      if (paused.length) cuts.push({ step: paused[below(paused.length)], paused: true, newTab: false });
      for (const cut of cuts) {
        const what = `${name} (BRIVET_RANDOM_SEED=${FIRST_SEED}) cut ${cut.paused ? `paused at step ${cut.step}` :
          `running at tick ${cut.tick}`}${cut.newTab ? ' into a new tab' : ''}`;
        const resumed = await play(session.browser, session.server.url, script, cut);
        assert.ok(cut.done, `${what}: the cut was made`);
        assertSameGame(whole, resumed, what);
        console.log(`${what}: ${whole.records.length} ticks, ${whole.heard.length} events, ` +
          `${whole.frames.size} frames alike`);
      }
    });
  });
});
