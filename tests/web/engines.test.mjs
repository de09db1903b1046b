// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The page's main paths in every engine a player meets it in (Chromium,
// Firefox ESR, WebKitGTK), one table of cases run in each: the help picture
// first, a game started by the control and on the well, 25 ticks a second
// by the page's own clock, a click, a swipe and a tap-tap that swap the pair
// meant, the sound on the first gesture, a pause on leaving, the best score
// and the settings kept across a reload, a second visit with no server, and
// the broken copies' lines. What an engine's driver cannot do is skipped
// with the reason.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { BROKEN } from './broken.mjs';
import { settledPair } from './board.mjs';
import { ENGINES } from './engines.mjs';
import {
  patient, BOTTOM, CELL, COLS, COPY_AGAIN, FALLBACK_HOST, PHASE, SERVED, SITE_DIR, SOURCE_DIR, TICK_MS,
  TOLERANCE, startHost, startServer, waitFor, withCopy,
} from './harness.mjs';

const SIZE = { width: 600, height: 1000 };

const phase = (page) => page.read(() => Module.brivet.phase());
const ticks = (page) => page.read(() => Module.brivet.ticks());
const board = (page) => page.read(() => Module.brivet.board());
const audio = (page) => page.read(() => Module.brivet.audio().context);

async function firstFrame(page) {
  try {
    await waitFor(() => page.read(() => !!window.Module && Module.firstFrameMs() !== null).catch(() => false),
      'the first frame');
  } catch (error) {
    const said = await page.read(() => document.body.innerText).catch(() => '');
    throw new Error(`${error.message}; the page says: ${said.trim()}`);
  }
}

// Each case starts as a first visit: a game an earlier case's page left
// running was kept as that page went, and would come back paused. It is
// dropped from a file of the site's that is no page of the game, which
// keeps nothing as it goes.
async function open(driver, url, options = {}) {
  let page = await driver.open(url, { ...SIZE, ...options });
  await firstFrame(page);
  if (await page.read(() => localStorage.getItem('brivet-game') !== null)) {
    await page.close();
    const plain = await driver.open(new URL('numbers.js', url).href, { ...SIZE, ...options });
    await plain.read(() => localStorage.removeItem('brivet-game'));
    await plain.close();
    page = await driver.open(url, { ...SIZE, ...options });
    await firstFrame(page);
  }
  return page;
}

async function waitTicks(page, count) {
  const start = await ticks(page);
  await waitFor(async () => (await ticks(page)) >= start + count, `${count} ticks`);
}

const waitPhase = (page, want, what) => waitFor(async () => (await phase(page)) === want, what);

// Nothing went wrong in the page: nothing in its console or its answers,
// and the page itself says nothing against the game.
async function untroubled(page) {
  assert.deepEqual(await page.problems(), []);
  const shown = await page.read(() => ({
    stopped: document.getElementById('status').className === 'stopped',
    below: document.getElementById('problem').textContent,
  }));
  assert.deepEqual(shown, { stopped: false, below: '' });
}

// Where the game's picture lies, in CSS pixels, and the middle of a cell or
// of the joint of a pair.
const pictureBox = (page) => page.read(() => {
  const rect = Module.canvas.getBoundingClientRect();
  return { left: rect.left, top: rect.top, scale: rect.width / Module.canvas.width };
});
const cellMiddle = (box, col, row) => ({
  x: box.left + (col + 0.5) * CELL * box.scale, y: box.top + (row + 0.5) * CELL * box.scale,
});
const jointOf = (box, pair) => ({
  x: box.left + (pair.col + 1) * CELL * box.scale, y: box.top + (pair.row + 0.5) * CELL * box.scale,
});
const middleOf = (page, id) => page.read((which) => {
  const rect = document.getElementById(which).getBoundingClientRect();
  return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
}, id);

async function startByKey(page) {
  await page.key('s');
  await waitPhase(page, PHASE.running, 'the game to start');
}

// A pair of the bottom row of a settled board whose swap changes the two
// cells and nothing else; S deals again until there is one.
async function quietPair(page) {
  const find = (cells) => {
    if (cells.flat().some((cell) => cell.burst !== 0 || cell.falling !== 0)) return null;
    for (let col = 0; col + 1 < COLS; col++) if (settledPair(cells, col, BOTTOM)) return { col, row: BOTTOM };
    return null;
  };
  for (let deal = 0; deal < 10; deal++) {
    const found = await waitFor(async () => {
      const cells = await board(page);
      const pair = find(cells);
      return pair ? { pair, before: cells } : null;
    }, 'a settled board with a quiet pair', 4000, 40).catch(() => null);
    if (found) return found;
    await page.key('s');
  }
  throw new Error('no deal with a quiet pair in the bottom row');
}

// The pair's two blocks changed places, and every other block of its row
// stayed (an empty cell may fill as new blocks come down).
async function swapped(page, pair, before) {
  const row = (cells) => cells.map((column) => column[pair.row].color);
  const want = row(before);
  [want[pair.col], want[pair.col + 1]] = [want[pair.col + 1], want[pair.col]];
  const kept = (got) => got.map((color, col) => (want[col] === 0 ? 0 : color));
  const now = await waitFor(async () => {
    const got = row(await board(page));
    return got[pair.col] === want[pair.col] ? got : null;
  }, 'the swap', 5000).catch(async () => row(await board(page)));
  assert.deepEqual(kept(now), want, `the row after swapping ${pair.col},${pair.row}`);
}

// A game with a quiet pair, swapped by `how(page, box, pair)`.
async function swapsThePair(driver, url, how, options) {
  const page = await open(driver, url, options);
  await startByKey(page);
  const { pair, before } = await quietPair(page);
  await how(page, await pictureBox(page), pair);
  await swapped(page, pair, before);
  await untroubled(page);
  await page.close();
}

// The case's needs that an engine's driver lacks give the skip's reason.
const CASES = [
  {
    name: 'the first frame is the help picture, and the loop ticks on',
    async run(driver, url) {
      const page = await open(driver, url);
      assert.equal(await phase(page), PHASE.help);
      // The frame against the picture decoded by the engine itself.
      const png = readFileSync(path.join(SOURCE_DIR, 'data/img/help.png')).toString('base64');
      const worst = await page.read(async (data) => {
        const picture = new Image();
        picture.src = `data:image/png;base64,${data}`;
        await picture.decode();
        const canvas = document.createElement('canvas');
        canvas.width = picture.width;
        canvas.height = picture.height;
        const context = canvas.getContext('2d');
        context.drawImage(picture, 0, 0);
        const want = context.getImageData(0, 0, canvas.width, canvas.height).data;
        const got = Module.canvas.getContext('2d').getImageData(0, 0, Module.canvas.width, Module.canvas.height).data;
        if (want.length !== got.length) return `the picture is ${picture.width} x ${picture.height}`;
        let most = 0;
        for (let i = 0; i < got.length; i++) if (i % 4 !== 3) most = Math.max(most, Math.abs(got[i] - want[i]));
        return most;
      }, png);
      assert.ok(worst <= TOLERANCE, `a channel differs from the help picture by ${worst}`);
      await waitTicks(page, 5);
      assert.equal(await phase(page), PHASE.help);
      await untroubled(page);
      await page.close();
    },
  },
  {
    name: 'the New game control starts a game',
    async run(driver, url) {
      const page = await open(driver, url);
      const control = await middleOf(page, 'new-game');
      await page.click(control.x, control.y);
      await waitPhase(page, PHASE.running, 'the game to start');
      await waitTicks(page, 5);
      await untroubled(page);
      await page.close();
    },
  },
  {
    // The program starts no game on a click on the well: a key, the
    // control or a tap does.
    name: 'the sound starts on the first click, on the New game control',
    needs: ['sound'],
    async run(driver, url) {
      const page = await open(driver, url);
      // As each engine keeps it for a page the player has not touched.
      assert.equal(await audio(page), 'suspended', 'the sound before the first gesture');
      const control = await middleOf(page, 'new-game');
      await page.click(control.x, control.y);
      await waitPhase(page, PHASE.running, 'the game to start');
      await waitFor(async () => (await audio(page)) === 'running', 'the sound to start', 10000);
      await untroubled(page);
      await page.close();
    },
  },
  {
    name: 'a tap on the well starts a game, and the sound with it',
    needs: ['touch'],
    async run(driver, url, server, t) {
      const page = await open(driver, url, { touch: true });
      assert.equal(await audio(page), 'suspended', 'the sound before the first gesture');
      const box = await pictureBox(page);
      const middle = cellMiddle(box, 2, 8);
      await page.touch.tap(middle.x, middle.y);
      await waitPhase(page, PHASE.running, 'the game to start');
      if (driver.lacks.sound) {
        t.diagnostic(`the sound left out: ${driver.lacks.sound}`);
      } else {
        await waitFor(async () => (await audio(page)) === 'running', 'the sound to start', 10000);
      }
      await untroubled(page);
      await page.close();
    },
  },
  {
    name: 'a game plays at 25 ticks a second of the page\'s own clock',
    async run(driver, url) {
      const page = await open(driver, url);
      await startByKey(page);
      const at = () => page.read(() => ({ ticks: Module.brivet.ticks(), ms: performance.now() }));
      const first = await at();
      const last = await waitFor(async () => {
        const now = await at();
        return now.ms - first.ms >= 3000 ? now : null;
      }, 'three seconds of the page\'s clock');
      const perSecond = ((last.ticks - first.ticks) * 1000) / (last.ms - first.ms);
      assert.ok(Math.abs(perSecond - 1000 / TICK_MS) < 3, `${perSecond.toFixed(2)} ticks a second`);
      assert.equal(await phase(page), PHASE.running);
      await untroubled(page);
      await page.close();
    },
  },
  {
    name: 'a click swaps the pair under the pointer',
    run: (driver, url) => swapsThePair(driver, url, async (page, box, pair) => {
      const joint = jointOf(box, pair);
      await page.move(joint.x, joint.y);
      await waitFor(async () => {
        const cursor = await page.read(() => Module.brivet.cursor());
        return cursor.col === pair.col && cursor.row === pair.row;
      }, 'the cursor under the pointer', 5000);
      await page.click(joint.x, joint.y);
    }),
  },
  {
    name: 'a swipe from a block toward its neighbour swaps the two',
    needs: ['touch'],
    run: (driver, url) => swapsThePair(driver, url, (page, box, pair) => page.touch.swipe(
      cellMiddle(box, pair.col, pair.row), cellMiddle(box, pair.col + 1, pair.row)), { touch: true }),
  },
  {
    name: 'a tap on a block and a tap on its neighbour swap the two',
    needs: ['touch'],
    run: (driver, url) => swapsThePair(driver, url, async (page, box, pair) => {
      const left = cellMiddle(box, pair.col, pair.row);
      const right = cellMiddle(box, pair.col + 1, pair.row);
      await page.touch.tap(left.x, left.y);
      await page.touch.tap(right.x, right.y);
    }, { touch: true }),
  },
  {
    name: 'leaving the page pauses the game, and it stays paused on coming back',
    async run(driver, url) {
      const page = await open(driver, url);
      await startByKey(page);
      await waitTicks(page, 5);
      await page.leave();
      await waitFor(() => page.read(() => document.visibilityState === 'hidden' || !document.hasFocus()),
        'the page left');
      await page.comeBack();
      await waitPhase(page, PHASE.paused, 'the game paused');
      await waitTicks(page, 10);
      assert.equal(await phase(page), PHASE.paused);
      await untroubled(page);
      await page.close();
    },
  },
  {
    name: 'a game left running comes back paused after a reload, and plays on',
    // An origin of its own: what it keeps is no other case's.
    host: true,
    async run(driver, url) {
      const page = await open(driver, url);
      await startByKey(page);
      await waitTicks(page, 30);
      const left = await page.read(() => Module.brivet.gameTicks());
      await page.reload();
      await firstFrame(page);
      assert.equal(await phase(page), PHASE.paused, 'the kept game, paused');
      const back = await page.read(() => ({
        ticks: Module.brivet.gameTicks(), note: document.getElementById('kept-note').textContent,
      }));
      assert.ok(back.ticks >= left, `the game came back at tick ${back.ticks} of its own, left after ${left}`);
      assert.equal(back.note, 'The game you left is back.');
      await page.key('p');
      await waitPhase(page, PHASE.running, 'the game to go on');
      await waitFor(async () => (await page.read(() => Module.brivet.gameTicks())) > back.ticks, 'its ticks');
      await untroubled(page);
      await page.close();
    },
  },
  {
    name: 'the best score and the Sound setting are kept across a reload',
    // An origin of its own: what it keeps is no other case's.
    host: true,
    async run(driver, url) {
      const page = await open(driver, url);
      // Kept files first: Firefox reloaded while its worker still keeps them
      // says its worker failed a request, though the page plays.
      await waitFor(() => page.read(() => !!navigator.serviceWorker.controller), 'the files kept');
      // A best the device kept from an earlier game.
      await page.read(() => localStorage.setItem('brivet-best', '4321'));
      await page.reload();
      await firstFrame(page);
      const sound = () => page.read(() => document.getElementById('sound').getAttribute('aria-pressed'));
      assert.equal(await sound(), 'true');
      const control = await middleOf(page, 'sound');
      await page.click(control.x, control.y);
      await waitFor(async () => (await sound()) === 'false', 'the sound off');
      await page.reload();
      await firstFrame(page);
      assert.equal(await page.read(() => document.getElementById('best').textContent), '4321');
      assert.equal(await sound(), 'false', 'the sound still off');
      await untroubled(page);
      await page.close();
    },
  },
  {
    name: 'a second visit plays with the server gone',
    host: true,
    async run(driver, url, server) {
      const page = await open(driver, url);
      await waitFor(() => page.read(() => !!navigator.serviceWorker.controller), 'the files kept');
      await untroubled(page);
      server.close();
      await page.reload();
      await firstFrame(page);
      await startByKey(page);
      await waitTicks(page, 10);
      // The worker's look for a new build fails with the server; the page
      // says nothing of it.
      const shown = await page.read(() => ({
        stopped: document.getElementById('status').className === 'stopped',
        below: document.getElementById('problem').textContent,
      }));
      assert.deepEqual(shown, { stopped: false, below: '' });
      await page.close();
    },
  },
];

// The broken copies whose damage is in the files (a connection cut off
// needs Chromium's own interception, in broken.test.mjs).
const BROKEN_HERE = BROKEN.filter((broken) => !broken.cutOff);
const shown = (page) => page.read(() => {
  // The page's own words where none of its scripts ran.
  const none = document.getElementById('no-scripts');
  const status = getComputedStyle(none).display !== 'none' ? none : document.getElementById('status');
  return {
    status: status.textContent,
    stopped: status === none || status.className === 'stopped',
    below: document.getElementById('problem').textContent,
    loaded: document.readyState === 'complete',
    firstFrame: window.Module ? Module.firstFrameMs() : null,
  };
});
for (const host of [SERVED, FALLBACK_HOST]) for (const broken of BROKEN_HERE) {
  // A case with a host of its own is served by it alone.
  if (broken.host && host !== SERVED) continue;
  const served = broken.host || host;
  const ending = broken.ending ?? COPY_AGAIN;
  CASES.push({
    name: `a broken copy says which file and what to do: ${broken.what}, served by ${served.name}`,
    needs: broken.needs,
    run: (driver) => withCopy(broken.change, served.start, async (server, copy) => {
      const page = await driver.open(server.url, SIZE);
      const says = (served.fallback && broken.onFallback) || broken.says;
      const right = (line) => (typeof says === 'string' ? line === `${says}${ending}`
        : says.test(line.slice(0, line.length - ending.length)));
      // The line may be made more precise as the page learns more: the last
      // one, once loading is done, is what the player reads.
      const said = await waitFor(async () => {
        const now = await shown(page);
        return now.stopped && now.loaded && right(now.status) ? now : null;
      }, 'the page to say what failed', 10000).catch(() => shown(page));
      assert.ok(said.status.endsWith(ending), said.status);
      const start = said.status.slice(0, said.status.length - ending.length);
      if (typeof says === 'string') {
        assert.equal(start, says);
      } else {
        const found = says.exec(start);
        assert.ok(found, start);
        assert.equal(Number(found[1]), statSync(path.join(copy.dir, 'brivet.data')).size);
      }
      assert.equal(said.below, '', 'one line only');
      assert.equal(said.firstFrame, null);
      await page.close();
    }),
  });
}

// Each engine in its own browser, side by side; its cases one after another.
describe('the page in every engine', { concurrency: true }, () => {
  for (const engine of ENGINES) {
    describe(engine.name, { concurrency: 1, timeout: patient(600000) }, () => {
      const session = {};
      before(async () => {
        session.server = await startServer();
        session.driver = await engine.start();
      });
      after(async () => {
        if (session.driver) await session.driver.close();
        if (session.server) session.server.close();
      });
      for (const each of CASES) {
        test(each.name, { timeout: patient(120000) }, async (t) => {
          const lacks = session.driver.lacks;
          const lacking = (each.needs || []).find((need) => lacks[need]);
          if (lacking) {
            t.skip(`${engine.name}: ${lacks[lacking]}`);
            return;
          }
          if (!each.host) {
            await each.run(session.driver, session.server.url, null, t);
            return;
          }
          const server = await startHost(SITE_DIR);
          try {
            await each.run(session.driver, server.url, server, t);
          } finally {
            server.close();
          }
        });
      }
    });
  }
});
