// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// A bot plays on each touch profile as a player would, by swipes and by
// taps on two blocks, choosing swaps that make runs where it finds them:
// every swap it meant is the one made, and it never makes one it did not
// mean. It prints its count of gestures.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  deadline, patient, EVENT, PHASE, read, siteAndBrowser, waitFor, waitTicks,
} from './harness.mjs';
import { choosePair, restingRow } from './board.mjs';
import { TOUCH_PROFILES, phoneGame } from './fingers.mjs';

const session = siteAndBrowser();
// The bot plays this many gestures, within a deadline of PLAY_MS: a count,
// not a span of time, so that a loaded machine's slower hand judges as many.
const GESTURES = 60;
const PLAY_MS = 60000;

describe('a bot playing by touch', { timeout: patient(170000) }, () => {
  for (const [name, profile] of TOUCH_PROFILES) {
    test(`on ${name}: every swap is the one meant`, async () => {
      const { page, problems, hand, well } = await phoneGame(session.browser, session.server.url,
        profile);
      const count = { gestures: 0, right: 0, wrong: 0, missed: 0, unread: 0, atEnd: 0, games: 1 };
      const wrongs = [];
      const play = deadline(PLAY_MS);
      while (count.gestures < GESTURES && !play.passed()) {
        if ((await read(page, () => Module.brivet.phase())) === PHASE.over) {
          // A tap on the well starts the next game, once the last is seen over.
          await waitFor(async () => {
            await hand.tap(well.centre(2, 8));
            await waitTicks(page, 3);
            return (await read(page, () => Module.brivet.phase())) === PHASE.running;
          }, 'a new game by a tap', 10000, 200);
          count.games++;
        }
        const found = await waitFor(async () => {
          const board = await read(page, () => Module.brivet.board());
          const pair = choosePair(board);
          return pair ? { board, pair } : null;
        }, 'a pair to swap', 10000, 30).catch(() => null);
        if (!found) continue;
        const { board, pair } = found;
        const clears = await read(page, (type) => Module.brivet.eventsOfType(type), EVENT.clear);
        const bySwipe = count.gestures % 2 === 0;
        if (bySwipe) {
          // From either block toward the other.
          if (count.gestures % 4 === 0) await hand.swipe(well.centre(pair.col, pair.row), 0.7 * well.cellPx);
          else await hand.swipe(well.centre(pair.col + 1, pair.row), -0.7 * well.cellPx);
        } else {
          const [first, second] = count.gestures % 4 === 1 ? [pair.col, pair.col + 1] : [pair.col + 1, pair.col];
          await hand.tap(well.centre(first, pair.row));
          await hand.tap(well.centre(second, pair.row));
        }
        count.gestures++;
        // Read at once, before the game's own moves (the run's burst, what
        // falls after it) change the row: the swap's exchange shows first.
        // Only trades speak: the pair's two blocks traded, or another pair
        // of the row; a block the game itself moved meanwhile (a burst below
        // it, which a busy machine's slow hand leaves time for) is neither.
        const before = restingRow(board, pair.row, board);
        const traded = (row, col) => before[col] !== '-' && before[col + 1] !== '-' &&
          before[col] !== before[col + 1] && row[col] === before[col + 1] && row[col + 1] === before[col];
        const tradedElsewhere = (row) => row.some((_, col) => col !== pair.col && col + 1 < row.length &&
          traded(row, col));
        const asMeant = (row) => traded(row, pair.col) && !tradedElsewhere(row);
        let got = null;
        await waitFor(async () => {
          got = restingRow(await read(page, () => Module.brivet.board()), pair.row, board);
          return asMeant(got);
        }, 'the swap', 2000, 10).catch(() => null);
        if (asMeant(got)) {
          count.right++;
        } else if ((await read(page, () => Module.brivet.phase())) === PHASE.over) {
          // The game ended between the choice and the gesture, which then
          // swaps nothing: not judged, and made again in the next game.
          count.gestures--;
          count.atEnd++;
        } else if (!tradedElsewhere(got) && got[pair.col] === before[pair.col] &&
          got[pair.col + 1] === before[pair.col + 1]) {
          count.missed++;
        } else if (await read(page, (type) => Module.brivet.eventsOfType(type), EVENT.clear) > clears &&
          JSON.stringify(await read(page, () => Module.brivet.cursor())) === JSON.stringify(pair)) {
          // On a busy machine the run the swap made may have burst, and the
          // row refilled, before the first read: the swap went to the pair
          // (the cursor is on it), but the row no longer shows it.
          count.unread++;
        } else {
          count.wrong++;
          wrongs.push({ pair, by: bySwipe ? 'swipe' : 'taps', before, got });
        }
      }
      console.log(`${name}: ${count.gestures} gestures in ${count.games} game(s), ${count.right} ` +
        `swaps as meant, ${count.wrong} wrong, ${count.missed} missed, ${count.unread} gone before read, ` +
        `${count.atEnd} made as a game ended`);
      assert.deepEqual(wrongs, []);
      assert.equal(count.missed, 0);
      assert.ok(count.gestures >= GESTURES, `${count.gestures} gestures of ${GESTURES}`);
      assert.ok(count.unread <= count.gestures / 10, `${count.unread} swaps gone before read`);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});
