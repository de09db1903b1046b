// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The game on a phone, played by touch alone: a tap on the help picture
// starts it, the controls on the page pause, quake and set the music as their
// keys do, a tap on a block and on its neighbour swaps them, and stray
// touches change nothing. After a stop a button plays again. (Every gesture
// on every touch profile: gestures.test.mjs.)
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  patient, CELL, MIXER_MAX_VOLUME, MUSIC_START_VOLUME, MUSIC_VOLUME_STEP, PHASE, PHONE, cursorReaches, dealQuietPair,
  expectSwapped, middleOf, openGame, read, pictureBox, siteAndBrowser, snapshot, waitFor, waitTicks,
} from './harness.mjs';
import { phase, phoneGame, tapControl } from './fingers.mjs';

const session = siteAndBrowser();

// Every key event the player's own hand makes, counted so that a test can
// show it made none.
async function countKeys(page) {
  await page.evaluateOnNewDocument(() => {
    window.keysPressed = 0;
    window.addEventListener('keydown', (event) => {
      if (event.isTrusted) window.keysPressed++;
    }, true);
  });
}

const openPhone = () => openGame(session.browser, session.server.url, { ...PHONE, setUp: countKeys });

// Game pixel (x, y) on the screen, at the picture's size.
async function pictureAt(page) {
  const box = await pictureBox(page);
  return (x, y) => ({ x: box.left + x * box.scale, y: box.top + y * box.scale });
}
// Where the cursor's two cells meet, which puts it on the pair.
const seamOf = (at, pair) => at((pair.col + 1) * CELL, (pair.row + 0.5) * CELL);

// A game started by a tap on the help picture, dealt anew until it has a
// quiet pair.
async function gameWithQuietPair() {
  const game = await phoneGame(session.browser, session.server.url, { ...PHONE, setUp: countKeys });
  // New game in a game asks for a second tap.
  const deal = async () => {
    await tapControl(game.page, 'new-game');
    await tapControl(game.page, 'new-game');
  };
  const pair = await dealQuietPair(game.page, deal);
  return { ...game, pair, at: await pictureAt(game.page) };
}

async function expectNoKeys(page) {
  assert.equal(await read(page, () => window.keysPressed), 0, 'key events on the phone');
}

describe('touch on the well', { timeout: patient(120000) }, () => {
  test('a tap on the help picture starts a game; a tap on a block, then its neighbour, swaps them',
    async () => {
      const { page, problems, pair, at } = await gameWithQuietPair();
      const before = (await snapshot(page)).board;
      const centre = (col) => at((col + 0.5) * CELL, (pair.row + 0.5) * CELL);
      await page.touchscreen.tap(centre(pair.col + 1).x, centre(pair.col + 1).y);
      await page.touchscreen.tap(centre(pair.col).x, centre(pair.col).y);
      await cursorReaches(page, pair, 'the cursor on the swapped pair');
      await expectSwapped(page, pair, before);
      await expectNoKeys(page);
      assert.deepEqual(problems, []);
      await page.close();
    });

  test('two fingers, a stroke off the picture and taps beside it change nothing',
    async () => {
      const { page, problems, pair, at } = await gameWithQuietPair();
      const touch = await page.createCDPSession();
      const points = (...list) => list.map(([point, id]) => ({ x: point.x, y: point.y, id }));
      const seam = seamOf(at, pair);
      const other = at(100, 100);
      const gestures = [
        ['two fingers landing together', [
          ['touchStart', points([seam, 1], [other, 2])],
          ['touchEnd', []],
        ]],
        ['a second finger joining the first, lifted one by one', [
          ['touchStart', points([seam, 1])],
          ['touchStart', points([seam, 1], [other, 2])],
          ['touchEnd', points([other, 2])],
          ['touchEnd', []],
        ]],
        ['a pinch', [
          ['touchStart', points([seam, 1], [other, 2])],
          ['touchMove', points([{ x: seam.x + 60, y: seam.y + 40 }, 1], [{ x: other.x - 40, y: other.y - 60 }, 2])],
          ['touchMove', points([{ x: seam.x + 90, y: seam.y + 80 }, 1], [{ x: other.x - 50, y: other.y - 90 }, 2])],
          ['touchEnd', []],
        ]],
        ['a tap beside the picture', [
          ['touchStart', points([{ x: 20, y: 400 }, 1])],
          ['touchEnd', []],
        ]],
        ['a tap on the status line', [
          ['touchStart', points([await middleOf(page, 'status'), 1])],
          ['touchEnd', []],
        ]],
      ];
      const colorsOf = (board) => [board[pair.col][pair.row].color, board[pair.col + 1][pair.row].color];
      const still = await read(page, () => ({
        cursor: Module.brivet.cursor(), scale: window.visualViewport.scale, scrollY: window.scrollY,
      }));
      const colors = colorsOf((await snapshot(page)).board);
      // The game plays on meanwhile: a dropped block may burst a cell of the
      // pair, but only a swap trades its two colours.
      const notSwapped = async (what) => {
        assert.notDeepEqual(colorsOf((await snapshot(page)).board), [colors[1], colors[0]], what);
      };
      for (const [what, events] of gestures) {
        for (const [type, touchPoints] of events) {
          await touch.send('Input.dispatchTouchEvent', { type, touchPoints });
        }
        await waitTicks(page, 5);
        const now = await read(page, () => ({
          cursor: Module.brivet.cursor(), scale: window.visualViewport.scale, scrollY: window.scrollY,
        }));
        assert.deepEqual(now, still, what);
        await notSwapped(what);
        assert.equal(await phase(page), PHASE.running, what);
      }
      // A finger that leaves the picture, down from the pair, swaps nothing.
      await page.touchscreen.touchStart(seam.x - 10, seam.y);
      await page.touchscreen.touchMove(seam.x, seam.y);
      await page.touchscreen.touchMove(seam.x, seam.y + 200);
      await page.touchscreen.touchEnd();
      await waitTicks(page, 5);
      assert.deepEqual(await read(page, () => Module.brivet.cursor()), still.cursor);
      await notSwapped('lifted off the picture');
      await expectNoKeys(page);
      assert.deepEqual(problems, []);
      await page.close();
    });
});

// What each control does, step by step, and the key that does the same.
const STEPS = [
  ['new-game', 's', { phase: PHASE.running, quakeReady: 1 }],
  ['pause', 'p', { phase: PHASE.paused, pauseLabel: 'Resume' }],
  ['pause', 'p', { phase: PHASE.running, pauseLabel: 'Pause' }],
  ['quake', 'e', { quakeReady: 0 }],
  ['music-down', 'Minus', { volume: MUSIC_START_VOLUME - MUSIC_VOLUME_STEP }],
  ['music-up', 'Equal', { volume: MUSIC_START_VOLUME }],
  ['music-off', 'KeyM', { volume: 0 }],
  ['music-up', 'Equal', { volume: MUSIC_VOLUME_STEP }],
];

const reading = (page) => read(page, (mixerMax) => ({
  phase: Module.brivet.phase(),
  quakeReady: Module.brivet.quake().ready,
  volume: Math.round(Module.brivet.audio().musicVolume * mixerMax),
  pauseLabel: document.getElementById('pause').textContent,
}), MIXER_MAX_VOLUME);

const HANDS = {
  'taps on a phone': {
    open: () => openGame(session.browser, session.server.url, {
      ...PHONE, setUp: async (page) => { await countKeys(page); await fromTheStartLevel(page); },
    }),
    act: (page, id) => tapControl(page, id),
  },
  'clicks on a desktop': {
    open: () => openGame(session.browser, session.server.url, { setUp: fromTheStartLevel }),
    act: async (page, id) => {
      const { x, y } = await middleOf(page, id);
      await page.mouse.click(x, y);
    },
  },
  'the keys': {
    open: () => openGame(session.browser, session.server.url, { setUp: fromTheStartLevel }),
    act: (page, id, key) => page.keyboard.press(key),
  },
};

// Plays the steps with one hand and gives what the page read after each.
async function playSteps(hand) {
  const { page, problems } = await hand.open();
  const seen = [];
  for (const [id, key, expected] of STEPS) {
    await hand.act(page, id, key);
    const matches = (now) => Object.keys(expected).every((field) => now[field] === expected[field]);
    const now = await waitFor(async () => {
      const current = await reading(page);
      return matches(current) ? current : null;
    }, `${id} to give ${JSON.stringify(expected)}`, 5000).catch(() => reading(page));
    seen.push({ step: id, ...now });
  }
  assert.deepEqual(problems, []);
  return { page, seen };
}

// The level a hand left is kept on the device, written once the music is
// back where it goes, which may be a frame after the test saw it there:
// each hand's tab starts where the game starts, the level dropped before
// its page's scripts run.
const fromTheStartLevel = (page) => page.evaluateOnNewDocument(() => {
  try {
    localStorage.removeItem('brivet-music');
  } catch {
    // a document with no storage of the site's (the tab's first, blank one)
  }
});

describe('the controls', { timeout: patient(120000) }, () => {
  test('each control does what its key does, by touch, by mouse and beside the key', async () => {
    const results = {};
    for (const [name, hand] of Object.entries(HANDS)) {
      const { page, seen } = await playSteps(hand);
      if (name === 'taps on a phone') await expectNoKeys(page);
      await page.close();
      results[name] = seen;
    }
    STEPS.forEach(([id, , expected], i) => {
      for (const field of Object.keys(expected)) {
        assert.equal(results['the keys'][i][field], expected[field], `${id}: ${field} by key`);
      }
    });
    assert.deepEqual(results['taps on a phone'], results['the keys']);
    assert.deepEqual(results['clicks on a desktop'], results['the keys']);
  });
});

// The audio clock runs, with the music's source started on it.
async function expectSound(page) {
  const first = await waitFor(async () => {
    const now = await read(page, () => Module.brivet.audio());
    return now.context === 'running' && now.music ? now : null;
  }, 'the sound to start', 10000);
  await waitFor(async () => (await read(page, () => Module.brivet.audio())).time >= first.time + 0.2,
    'the audio clock to run', 10000);
}

describe('sound on a phone', { timeout: patient(90000) }, () => {
  const FIRST_TAPS = [
    ['a tap on the well', async (page) => {
      const at = await pictureAt(page);
      const point = at(100, 300);
      await page.touchscreen.tap(point.x, point.y);
    }],
    ['a tap on New game', (page) => tapControl(page, 'new-game')],
  ];
  for (const [what, tap] of FIRST_TAPS) {
    test(`nothing plays before the first tap; ${what} starts the music`, async () => {
      const { page, problems } = await openPhone();
      await waitTicks(page, 5);
      assert.equal((await read(page, () => Module.brivet.audio())).context, 'suspended');
      await tap(page);
      await expectSound(page);
      await expectNoKeys(page);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});

// How the program can stop in each hand, and how that hand plays again.
const STOPS = [
  ['a fault, on a phone', openPhone, async (page) => {
    // What a failed check inside the program does.
    await read(page, () => {
      try {
        abort('stopped by the test');
      } catch {
        // the abort throws on, as it does inside the program
      }
    });
  }, (page) => tapControl(page, 'again'), /Tap Play again/, (page) => tapControl(page, 'new-game')],
  ['Escape, on a desktop', () => openGame(session.browser, session.server.url),
    (page) => page.keyboard.press('Escape'), async (page) => {
      const { x, y } = await middleOf(page, 'again');
      await page.mouse.click(x, y);
    }, /Reload the page to play again/, (page) => page.keyboard.press('s')],
];

describe('after a stop', { timeout: patient(120000) }, () => {
  for (const [what, open, stop, playAgain, says, start] of STOPS) {
    test(`after ${what}, Play again starts the game anew`, async () => {
      const { page } = await open();
      await stop(page);
      const stopped = await waitFor(() => read(page, () => {
        const status = document.getElementById('status');
        const again = document.getElementById('again');
        const rect = again.getBoundingClientRect();
        return status.className === 'stopped' && !again.hidden ? {
          status: status.textContent,
          onScreen: rect.width > 0 && rect.top >= 0 && rect.bottom <= window.innerHeight,
          controlsOff: [...document.querySelectorAll('#controls button')].every((b) => b.disabled),
        } : null;
      }), 'the page to offer Play again');
      assert.match(stopped.status, says);
      assert.equal(stopped.onScreen, true);
      assert.equal(stopped.controlsOff, true);
      const ticks = await read(page, () => Module.brivet.ticks());
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(await read(page, () => Module.brivet.ticks()), ticks, 'the stopped game ticks on');
      await read(page, () => { window.stoppedPage = true; });
      await playAgain(page);
      // The page's scripts are gone while it reloads.
      await waitFor(() => read(page, () => !window.stoppedPage && !!window.Module &&
        Module.firstFrameMs() !== null).catch(() => false), 'the game loaded again');
      await waitTicks(page, 3);
      assert.equal(await phase(page), PHASE.help);
      await start(page);
      await waitFor(async () => (await phase(page)) === PHASE.running, 'a new game');
      await page.close();
    });
  }
});
