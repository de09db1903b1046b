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
  openGame, patient, read, siteAndBrowser, startGame, waitFor, PHASE, SOURCE_DIR, TICK_MS,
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
      if (!paused) {
        assert.equal(await read(page, () => document.getElementById('pause').textContent), 'Resume');
        // Its own click, which moves no pointer over the game: a pointer
        // moved is a command of its own.
        await read(page, () => document.getElementById('pause').click());
        const after = await read(page, (from) => keptClock.input(from), lead);
        assert.equal(after.phase, PHASE.running, 'Resume goes on');
        out.heard.push(...after.heard);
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
      await giveInput(page, step);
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

// The kept form's fields, where kept.h lays them: the cells from byte 12,
// five bytes each, column by column; the record's score after its phase,
// colours and cursor.
const CELLS_AT = 12;
const SCORE_AT = CELLS_AT + 6 * 16 * 5 + 4 * 4;
const VERSION_AT = 4;
function fnv1a(bytes) {
  let hash = 2166136261;
  for (const byte of bytes) hash = Math.imul(hash ^ byte, 16777619) >>> 0;
  return hash;
}
// The kept game `value` (as the page stores it) with its bytes changed by
// `change(bytes)`, the checksum made right again unless `checksum` is false.
function spoil(value, change, checksum = true) {
  const kept = JSON.parse(value);
  const bytes = Buffer.from(kept.game, 'base64');
  const changed = change(bytes) || bytes;
  if (checksum) changed.writeUInt32LE(fnv1a(changed.subarray(0, changed.length - 4)), changed.length - 4);
  return JSON.stringify({ ...kept, game: changed.toString('base64') });
}

// The page's part ends the form: the clock's count, the generator's oldest
// word on its ring of 34, the words. Its newest word changed.
function newestWordFlipped(bytes) {
  const part = bytes.length - 4 - 4 * 36;
  const oldest = bytes.readUInt32LE(part + 4);
  bytes[part + 8 + 4 * ((oldest + 33) % 34)] ^= 1;
}

// A tab of a device of its own (a browser context), on the real clock.
async function openOnDevice(device, url, setUp) {
  const { page, problems } = await openGame(device, url, { setUp, keptGame: true });
  return { page, problems };
}

// Kills the tab's renderer as a crash does, and waits till it has gone.
async function crash(page) {
  const crashed = new Promise((resolve) => page.once('error', resolve));
  page.goto('chrome://crash').catch(() => {});
  await crashed;
  await page.close().catch(() => {});
}

describe('a game left otherwise', { timeout: patient(600000) }, () => {
  test('a tab that crashes mid-game comes back at most 5 s of play older', async () => {
    const device = await session.browser.createBrowserContext();
    try {
      const { page } = await openOnDevice(device, session.server.url);
      await startGame(page);
      await waitFor(async () => (await read(page, () => Module.brivet.gameTicks())) >= 2 * MOST_LOST_TICKS,
        '10 s of play', 60000, 100);
      const before = await read(page, () => Module.brivet.gameTicks());
      await crash(page);
      const { page: again, problems } = await openOnDevice(device, session.server.url);
      await waitFor(() => read(again, () => Module.brivet.phase() === 3), 'the kept game back, paused');
      const back = await read(again, () => Module.brivet.gameTicks());
      assert.ok(back >= before - MOST_LOST_TICKS && back <= before + MOST_LOST_TICKS,
        `${before} ticks played before the crash, ${back} after it`);
      assert.equal(await note(again), LINES.resumed);
      assert.deepEqual(problems, []);
    } finally {
      await device.close();
    }
  });

  test('Back comes back from the back/forward cache to the game where it was', async () => {
    const device = await session.browser.createBrowserContext();
    try {
      const { page, problems } = await openOnDevice(device, session.server.url, (tab) => tab.evaluateOnNewDocument(() => {
        window.shows = [];
        window.addEventListener('pageshow', (event) => window.shows.push(event.persisted));
      }));
      await startGame(page);
      const before = await read(page, () => {
        window.leftHere = true;
        return Module.brivet.gameTicks();
      });
      await page.goto(`${session.server.url}manifest.webmanifest`);
      await page.goBack();
      await waitFor(() => read(page, () => window.shows.includes(true)), 'a page shown from the cache');
      assert.equal(await read(page, () => window.leftHere), true, 'the very page left');
      // Paused as it was left.
      await waitFor(() => read(page, () => Module.brivet.phase() === 3), 'the game paused by leaving');
      const back = await read(page, () => Module.brivet.gameTicks());
      assert.ok(back >= before && back <= before + 25, `${before} ticks before leaving, ${back} back`);
      // The other page, no page of the game's, has no icon of its own.
      assert.deepEqual(problems.filter((line) => !/favicon\.ico|status of 404/.test(line)), []);
    } finally {
      await device.close();
    }
  });
});

// Ticks the test clock's game on until `done(score, phase)`, at most `most`
// ticks; with `resume`, a game paused (by another tab's) goes on with P.
async function tickUntil(page, done, most, resume = false) {
  let now = null;
  for (let ran = 0; ran < most; ran += TICKS_A_READ) {
    await read(page, (n) => keptClock.ticks(n, 0, 1e9), TICKS_A_READ);
    now = await read(page, () => ({ score: Module.brivet.score(), phase: Module.brivet.phase() }));
    if (done(now.score, now.phase)) return now;
    if (resume && now.phase === PHASE.paused) {
      await page.keyboard.press('p');
      await read(page, () => keptClock.input(0));
    }
  }
  throw new Error(`not done in ${most} ticks: phase ${now.phase}, score ${now.score}`);
}

// A game on the test clock from `seed`, untouched after S: its drops make runs of their own.
async function untouchedGame(device, seed) {
  const { page, problems } = await openOnTestClock(device, session.server.url, `seed ${seed}\n`);
  await read(page, () => keptClock.settle());
  await page.keyboard.press('s');
  await read(page, () => keptClock.input(0));
  return { page, problems };
}
const shownBest = (page) => read(page, () => ({
  best: document.getElementById('best').textContent, newBest: !document.getElementById('new-best').hidden,
}));

describe('the best score', { timeout: patient(600000) }, () => {
  test('passed mid-game and the tab killed, the new best is kept', async () => {
    const device = await session.browser.createBrowserContext();
    try {
      const { page } = await untouchedGame(device, 1);
      await read(page, () => localStorage.setItem('brivet-best', '1'));
      const passed = await tickUntil(page, (score) => score > 1, 5000);
      assert.equal(await read(page, () => localStorage.getItem('brivet-best')), String(passed.score));
      assert.deepEqual(await shownBest(page), { best: String(passed.score), newBest: true });
      await crash(page);
      const { page: again } = await openOnDevice(device, session.server.url);
      assert.equal((await shownBest(again)).best, String(passed.score));
    } finally {
      await device.close();
    }
  });

  for (const order of ['higher first', 'higher last']) {
    test(`two tabs ending their games, the ${order}, keep the higher best`, async () => {
      const device = await session.browser.createBrowserContext();
      try {
        // Seeds whose untouched games end with different scores.
        const tabs = [await untouchedGame(device, 3), await untouchedGame(device, 1)];
        const ends = [];
        const played = order === 'higher first' ? tabs : [...tabs].reverse();
        // The second tab, opened, took the kept game from the first.
        await waitFor(async () => (await note(tabs[0].page)) === LINES.elsewhere, 'the first tab told');
        for (const [n, tab] of played.entries()) {
          // Its game, paused when another took the focus or the game, goes on.
          await read(tab.page, () => keptClock.input(0));
          if (await read(tab.page, () => Module.brivet.phase()) === PHASE.paused) {
            await tab.page.keyboard.press('p');
            await read(tab.page, () => keptClock.input(0));
          }
          await read(tab.page, (count) => keptClock.ticks(count, 0, 1e9), TICKS_A_READ);
          // The other tab, its game taken, pauses and says so.
          const other = played[1 - n].page;
          if (n === 0) {
            await waitFor(async () => (await note(other)) === LINES.elsewhere, 'the other tab told');
            await read(other, () => keptClock.input(0));
            assert.equal(await read(other, () => Module.brivet.phase()), PHASE.paused);
          }
          ends.push((await tickUntil(tab.page, (score, phase) => phase === PHASE.over, 30000, true)).score);
        }
        const higher = Math.max(...ends);
        assert.notEqual(ends[0], ends[1], 'two scores');
        assert.equal(await read(tabs[0].page, () => localStorage.getItem('brivet-best')), String(higher));
        for (const tab of tabs) {
          await waitFor(async () => (await shownBest(tab.page)).best === String(higher), 'the higher best shown');
        }
      } finally {
        await device.close();
      }
    });
  }
});

describe('bad kept data', { timeout: patient(600000) }, () => {
  test('each kind gives its one line and a page that plays', async () => {
    // A game kept a way into it, as the page keeps it.
    const source = await session.browser.createBrowserContext();
    let good;
    try {
      const { page } = await openOnDevice(source, session.server.url);
      await startGame(page);
      good = await read(page, () => {
        const bytes = Module.brivet.keep();
        return JSON.stringify({ tab: 'elsewhere', game: btoa(String.fromCharCode(...bytes)) });
      });
    } finally {
      await source.close();
    }
    const table = [
      { what: 'cut short', game: spoil(good, (b) => b.subarray(0, b.length - 20), false), line: LINES.damaged },
      { what: 'a colour out of range', game: spoil(good, (b) => { b[CELLS_AT + 5 * 15] = 7; }), line: LINES.damaged },
      { what: 'a negative score', game: spoil(good, (b) => { b.writeInt32LE(-5, SCORE_AT); }), line: LINES.damaged },
      { what: 'a cell left matched', game: spoil(good, (b) => { b[CELLS_AT + 5 * 15 + 4] = 1; }), line: LINES.damaged },
      { what: 'a generator no seed gives', game: spoil(good, newestWordFlipped), line: LINES.damaged },
      { what: 'a wrong checksum', game: spoil(good, (b) => { b[SCORE_AT] ^= 1; }, false), line: LINES.damaged },
      { what: 'an older form', game: spoil(good, (b) => { b.writeUInt32LE(0, VERSION_AT); }), line: LINES.older },
      { what: 'a newer form', game: spoil(good, (b) => { b.writeUInt32LE(99, VERSION_AT); }), line: LINES.newer },
      { what: 'huge', game: JSON.stringify({ tab: 'x', game: 'A'.repeat(200000) }), line: LINES.damaged },
      { what: 'not a kept game', game: 'hello', line: LINES.damaged },
      { what: 'no bytes', game: JSON.stringify({ tab: 'x', game: '!!' }), line: LINES.damaged },
      { what: 'a best of 309 digits', best: '9'.repeat(309), line: LINES.best },
      { what: 'a negative best', best: '-40', line: LINES.best },
      { what: 'a best beyond the score', best: '2147483648', line: LINES.best },
      { what: 'storage refused', refused: true, line: null },
    ];
    for (const row of table) {
      const device = await session.browser.createBrowserContext();
      try {
        const { page, problems } = await openOnDevice(device, session.server.url, (tab) => tab.evaluateOnNewDocument(
          (stored) => {
            if (stored.game) localStorage.setItem('brivet-game', stored.game);
            if (stored.best) localStorage.setItem('brivet-best', stored.best);
            if (stored.refused) {
              Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
            }
          }, row));
        await waitFor(async () => (await note(page)) === row.line || row.line === null, `${row.what}: its line`);
        assert.equal(await note(page), row.line, row.what);
        if (row.game) assert.equal(await read(page, () => localStorage.getItem('brivet-game')), null, `${row.what}: dropped`);
        if (row.best) assert.equal((await shownBest(page)).best, '0', row.what);
        await startGame(page);
        // Resumed from nothing: the game that runs is a new one.
        assert.ok(await read(page, () => Module.brivet.gameTicks()) < 200, row.what);
        assert.deepEqual(problems, [], row.what);
      } finally {
        await device.close();
      }
    }
  });
});
