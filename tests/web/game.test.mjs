// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The page and the desktop play the same game: every recorded game, and
// random games, played by the real page in Chromium on a test clock and by
// the program over the desktop's SDL, give the same log and the same board,
// cursor, shown score and phase after every tick, and the same frames every
// FRAME_EVERY ticks.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { patient, SOURCE_DIR, siteAndBrowser } from './harness.mjs';
import { firstDifference, playInPage, playOnDesktop, randomScript } from './replay.mjs';

const REPLAY_DIR = path.join(SOURCE_DIR, 'tests/game/replays');
// A few games here; `make web-games` plays more and longer ones.
const GAMES = Number(process.env.BRIVET_RANDOM_GAMES || 2);
const GAME_TICKS = Number(process.env.BRIVET_RANDOM_TICKS || 3000);
// New games each run; the seed that made them is printed to play them again.
const FIRST_SEED = Number(process.env.BRIVET_RANDOM_SEED || Date.now() % 1000000);
// Games that once parted the page from the desktop, played every time: the
// page took the mixer's word that a sound found no free channel for its
// end, and its picture moved under the pointer.
const KEPT_GAMES = [{ seed: 964576, ticks: 3000 }, { seed: 280051, ticks: 3000 }, { seed: 216336, ticks: 3000 }];
const FRAME_EVERY = 50;
// Each blends the sprites' alpha its own way: classic SDL and the browser's
// canvas come within 2 levels of each other, SDL2's blitter under
// sdl12-compat within 5. A sprite wrong or out of place is off by tens.
const FRAME_TOLERANCE = 8;

// How many pixels of two RGB frames differ by more than FRAME_TOLERANCE in a
// channel.
function pixelsOff(want, got) {
  let off = 0;
  for (let i = 0; i < want.length; i += 3) {
    for (let c = 0; c < 3; c++) {
      if (Math.abs(want[i + c] - got[i + c]) > FRAME_TOLERANCE) {
        off++;
        break;
      }
    }
  }
  return off;
}

const session = siteAndBrowser();

describe('recorded games', { timeout: patient(600000) }, () => {
  for (const file of readdirSync(REPLAY_DIR).filter((name) => name.endsWith('.txt')).sort()) {
    test(`${file} gives the desktop's log in the page`, async () => {
      const script = readFileSync(path.join(REPLAY_DIR, file), 'utf8');
      const started = Date.now();
      const page = await playInPage(session.browser, session.server.url, script);
      const desktop = await playOnDesktop(script, { lead: page.lead });
      const difference = firstDifference(desktop.log, page.log);
      assert.equal(difference, null, `${file}:${difference?.line}: the desktop wrote ` +
        `"${difference?.want}", the page "${difference?.got}"`);
      console.log(`${file}: ${desktop.log.split('\n').length} lines alike, ` +
        `${Date.now() - started} ms`);
    });
  }
});

const randomGames = Array.from({ length: GAMES }, (_, game) => ({ seed: FIRST_SEED + game, ticks: GAME_TICKS }));
const allTicks = [...KEPT_GAMES, ...randomGames].reduce((sum, game) => sum + game.ticks, 0);

describe('random games', { timeout: patient(600000 + allTicks * 100) }, () => {
  test(`${KEPT_GAMES.length} kept and ${GAMES} new random games of ${GAME_TICKS} ticks and more play alike, ` +
    'tick by tick', async () => {
    const started = Date.now();
    let ticksCompared = 0;
    let framesCompared = 0;
    for (const { seed, ticks } of [...KEPT_GAMES, ...randomGames]) {
      const script = randomScript(seed, ticks);
      const again = `BRIVET_RANDOM_SEED=${seed} BRIVET_RANDOM_GAMES=1 BRIVET_RANDOM_TICKS=${ticks}`;
      const played = { tickLines: true, frameEvery: FRAME_EVERY };
      const page = await playInPage(session.browser, session.server.url, script, played);
      const desktop = await playOnDesktop(script, { lead: page.lead, ...played });
      // Each line: the tick, the phase, the cursor, the shown score, the board.
      const difference = firstDifference(desktop.lines.join('\n'), page.lines.join('\n'));
      assert.equal(difference, null, `game ${seed} (${again}), after tick ${difference?.line}: ` +
        `the desktop showed "${difference?.want}", the page "${difference?.got}"`);
      const logDifference = firstDifference(desktop.log, page.log);
      assert.equal(logDifference, null, `game ${seed} (${again}), log line ${logDifference?.line}: ` +
        `the desktop wrote "${logDifference?.want}", the page "${logDifference?.got}"`);
      assert.ok(desktop.lines.length >= ticks, `${desktop.lines.length} ticks played`);
      assert.deepEqual([...page.frames.keys()].sort(), [...desktop.frames.keys()].sort());
      for (const [tick, frame] of desktop.frames) {
        assert.equal(frame.length, page.frames.get(tick).length, `the frame of tick ${tick}`);
        const off = pixelsOff(frame, page.frames.get(tick));
        assert.equal(off, 0, `game ${seed} (${again}): ${off} pixels of the frame of tick ${tick} ` +
          'differ from the desktop\'s');
      }
      ticksCompared += desktop.lines.length;
      framesCompared += desktop.frames.size;
    }
    console.log(`${KEPT_GAMES.length} kept games and ${GAMES} from seed ${FIRST_SEED}: ${ticksCompared} ticks and ` +
      `${framesCompared} frames alike in ${Math.round((Date.now() - started) / 1000)} s`);
  });
});
