// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Swaps by touch on each phone and tablet profile, read through the board's
// read-outs: a swipe on a block toward a neighbour and a tap on a block then
// on its neighbour swap exactly that pair, once, wherever on the blocks the
// finger lands; a second finger, a cancelled touch, a stroke up or off the
// board and a tap that chooses anew swap nothing.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  patient, BOTTOM, CELL, COLS, EVENT, WIDTH, read, siteAndBrowser, snapshot, waitFor, waitTicks,
} from './harness.mjs';
import { quietPairAt, settledPair } from './board.mjs';
import { TOUCH_PROFILES, phoneGame } from './fingers.mjs';

const session = siteAndBrowser();

// A point of a cell: its centre moved by (dx, dy) CSS px; `edge` puts it
// `EDGE_IN` px inside the cell's left (-1) or right (+1) side.
const EDGE_IN = 1.5;
function spot(well, col, row, { dx = 0, dy = 0, edge = 0 } = {}) {
  const centre = well.centre(col, row);
  const x = edge ? centre.x + edge * (well.cellPx / 2 - EDGE_IN) : centre.x + dx;
  return { x, y: centre.y + dy };
}

// Each case acts on the quiet pair (col, row)-(col + 1, row) and says
// whether it swaps that pair ('swap') or nothing. `cols` are the pair's left
// columns it is tried at.
const TAP_OFFSETS = [
  ['centres', {}, {}],
  ['3 px right of both centres', { dx: 3 }, { dx: 3 }],
  ['3 px left and up', { dx: -3, dy: -3 }, { dx: -3, dy: -3 }],
  ['3 px down, then 3 px left', { dy: 3 }, { dx: -3 }],
  ['the edges where the two blocks meet', { edge: 1 }, { edge: -1 }],
  ['the far edges', { edge: -1 }, { edge: 1 }],
];
const CASES = [];
for (let col = 0; col + 1 < COLS; col++) {
  CASES.push({ what: `a swipe right from the centre of column ${col}`, col, expect: 'swap',
    act: (hand, well, row) => hand.swipe(well.centre(col, row), 0.8 * well.cellPx) });
  CASES.push({ what: `a swipe left from the centre of column ${col + 1}`, col, expect: 'swap',
    act: (hand, well, row) => hand.swipe(well.centre(col + 1, row), -0.8 * well.cellPx) });
}
TAP_OFFSETS.forEach(([where, first, second], i) => {
  const col = i % (COLS - 1);
  CASES.push({ what: `a tap on a block then on the one to its right, at ${where}`, col, expect: 'swap',
    act: async (hand, well, row) => {
      await hand.tap(spot(well, col, row, first));
      await hand.tap(spot(well, col + 1, row, { ...second, dx: -(second.dx || 0), edge: -(second.edge || 0) }));
    } });
  CASES.push({ what: `a tap on a block then on the one to its left, at ${where}`, col, expect: 'swap',
    act: async (hand, well, row) => {
      await hand.tap(spot(well, col + 1, row, { ...first, dx: -(first.dx || 0), edge: -(first.edge || 0) }));
      await hand.tap(spot(well, col, row, second));
    } });
});
CASES.push(
  { what: 'a tap that chooses anew: a block, one two columns off, then its neighbour', col: 2,
    expect: 'swap', act: async (hand, well, row) => {
      await hand.tap(well.centre(0, row));
      await hand.tap(well.centre(2, row));
      await hand.tap(well.centre(3, row));
    } },
  { what: 'two fingers landing on the pair together', col: 1, expect: 'nothing',
    act: async (hand, well, row) => {
      const [a, b] = [well.centre(1, row), well.centre(2, row)];
      await hand.send('touchStart', [[a.x, a.y, 1], [b.x, b.y, 2]]);
      await hand.send('touchEnd', []);
    } },
  { what: 'a second finger joining a swipe', col: 2, expect: 'nothing',
    act: async (hand, well, row) => {
      const a = well.centre(2, row);
      const other = well.centre(4, 3);
      await hand.send('touchStart', [[a.x, a.y, 1]]);
      await hand.send('touchStart', [[a.x, a.y, 1], [other.x, other.y, 2]]);
      await hand.send('touchMove', [[a.x + well.cellPx, a.y, 1], [other.x, other.y, 2]]);
      await hand.send('touchEnd', [[other.x, other.y, 2]]);
      await hand.send('touchEnd', []);
    } },
  { what: 'a swipe the browser cancels', col: 3, expect: 'nothing',
    act: async (hand, well, row) => {
      const a = well.centre(3, row);
      await hand.send('touchStart', [[a.x, a.y]]);
      await hand.send('touchMove', [[a.x + 0.8 * well.cellPx, a.y]]);
      await hand.send('touchCancel', []);
    } },
  { what: 'a stroke up from a block', col: 0, expect: 'nothing',
    act: (hand, well, row) => hand.swipe(well.centre(0, row), 0.2 * well.cellPx, -1.5 * well.cellPx) },
  { what: 'a tap on a block, again on it, then on its neighbour', col: 4, expect: 'nothing',
    act: async (hand, well, row) => {
      await hand.tap(well.centre(4, row));
      await hand.tap(well.centre(4, row));
      await hand.tap(well.centre(5, row));
      // The last tap chose a block: a tap on it again lets it go.
      await hand.tap(well.centre(5, row));
    } },
);

// Takes from `pending` the first case whose column has a quiet pair, and
// gives it with the board and the pair. A dealt board may have none in a
// column for long (short columns, or every swap there making a run), and
// the game's drops change it slowly, or the game may end: a board with none
// for a while is dealt anew (the S key's own event), and let settle.
const DEAL_AFTER_MS = 3000;
const MOST_DEALS = 10;
async function nextCase(page, pending) {
  for (let deals = 0; ; deals++) {
    const found = await waitFor(async () => {
      const { board } = await snapshot(page);
      for (const [index, testCase] of pending.entries()) {
        const pair = quietPairAt(board, testCase.col);
        if (pair) return { index, board, pair };
      }
      return null;
    }, 'a quiet pair', DEAL_AFTER_MS, 30).catch(() => null);
    if (found) return { testCase: pending.splice(found.index, 1)[0], ...found };
    if (deals === MOST_DEALS) throw new Error(`no quiet pair for ${pending.map((c) => c.what).join('; ')}`);
    const starts = () => read(page, (type) => Module.brivet.eventsOfType(type), EVENT.start);
    const before = await starts();
    await page.keyboard.press('s');
    await waitFor(async () => (await starts()) > before, 'a new deal', 5000);
    // The dealt blocks fall and its runs burst before a case is tried, so
    // that no refill beside the case's pair looks like a second swap.
    await waitFor(async () => (await snapshot(page)).board.flat()
      .every((cell) => cell.falling === 0 && cell.burst === 0), 'the dealt board to settle', 4000, 30)
      .catch(() => null);
  }
}

// What a gesture did to the pair's row: the pair's two colours, and the
// other pairs of the row that traded theirs. The game may burst and refill
// other cells of the row meanwhile; only a swap trades two that rested, on
// columns that rested below them.
function outcome(before, after, pair, expect) {
  const colors = (board, col) => [board[col][pair.row].color, board[col + 1][pair.row].color];
  const traded = [];
  for (let col = 0; col + 1 < COLS; col++) {
    const [a, b] = colors(before, col);
    const [c, d] = colors(after, col);
    const rested = settledPair(before, col, pair.row) || settledPair(before, col, pair.row, false);
    if (col !== pair.col && rested && c === b && d === a) traded.push(col);
  }
  const meant = expect === 'swap' ? colors(before, pair.col).reverse() : colors(before, pair.col);
  return { expected: { pair: meant, traded: [] }, got: { pair: colors(after, pair.col), traded } };
}

// A block that rests, its burst not begun.
const restingCell = (cell) => cell.color > 0 && cell.falling === 0 && cell.burst === 0;
// What of a cell its picture shows.
const drawnAs = (cell) => `${cell.color} ${cell.burst}`;
// Whether the two-cell cursor covers (col, row).
const underCursor = (cursor, col, row) => cursor.row === row && (col === cursor.col || col === cursor.col + 1);

// The frame's RGBA pixels (as snapshot gives them) of cell (col, row), row by row.
function cellPixels(pixels, col, row) {
  const rows = [];
  for (let y = row * CELL; y < (row + 1) * CELL; y++) {
    const start = (y * WIDTH + col * CELL) * 4;
    rows.push(pixels.subarray(start, start + CELL * 4));
  }
  return Buffer.concat(rows);
}

function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 4) if (a.compare(b, i, i + 4, i, i + 4) !== 0) count++;
  return count;
}

const chosenShows = (page) => read(page, () => !document.querySelector('.chosen-mark').hidden);

describe('gestures on the well', { timeout: patient(170000) }, () => {
  for (const [name, profile] of TOUCH_PROFILES) {
    test(`on ${name}: every gesture swaps exactly the pair pointed at, or nothing`, async () => {
      const { page, problems, hand, well } = await phoneGame(session.browser, session.server.url,
        profile);
      const results = [];
      const pending = [...CASES];
      while (pending.length) {
        // A quiet pair at the case's column: a swap changes it and nothing else.
        const { testCase, board, pair } = await nextCase(page, pending);
        await testCase.act(hand, well, pair.row);
        // The page's events reach the game at its next turn; a second swap
        // would come as soon.
        await waitTicks(page, 6);
        const after = (await snapshot(page)).board;
        results.push({ what: testCase.what, ...outcome(board, after, pair, testCase.expect) });
        assert.equal(await chosenShows(page), false, `no block left chosen after ${testCase.what}`);
      }
      for (const { what, expected, got } of results) assert.deepEqual(got, expected, what);
      console.log(`${name}: ${results.length} gestures, as meant`);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }

  test('the first tap shows the block chosen, over the picture and not in it', async () => {
    const { page, hand, well } = await phoneGame(session.browser, session.server.url,
      TOUCH_PROFILES[0][1]);
    // The game's picture of the chosen cell is the same while the mark shows
    // as once it is gone: the mark lies over the picture. The cell is a
    // resting block of the bottom row away from the cursor, whose pulse
    // changes its cells; a try in which the game itself changed the cell, or
    // a run burst (whose points fly up from it), proves nothing and is made
    // again.
    for (let tries = 1; ; tries++) {
      const clears = await read(page, (type) => Module.brivet.eventsOfType(type), EVENT.clear);
      // Just dealt, or just after a burst there, the row may hold none yet.
      const { board, col } = await waitFor(async () => {
        const shot = await snapshot(page);
        const resting = shot.board.findIndex((column, c) => restingCell(column[BOTTOM]) &&
          !underCursor(shot.cursor, c, BOTTOM));
        return resting >= 0 ? { board: shot.board, col: resting } : null;
      }, 'a resting block in the bottom row', 10000);
      const centre = well.centre(col, BOTTOM);
      await hand.tap(centre);
      // Any points flying from a run before it are above the bottom row by now.
      await waitTicks(page, 4);
      const mark = await read(page, () => {
        const rect = document.querySelector('.chosen-mark').getBoundingClientRect();
        return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2, hidden: document.querySelector('.chosen-mark').hidden };
      });
      assert.equal(mark.hidden, false);
      assert.ok(Math.abs(mark.x - centre.x) < 1 && Math.abs(mark.y - centre.y) < 1,
        `the mark at ${JSON.stringify(mark)}, the block at ${JSON.stringify(centre)}`);
      const shown = await snapshot(page);
      await hand.tap(centre);
      assert.equal(await chosenShows(page), false, 'a second tap on it lets it go');
      const gone = await snapshot(page);
      const still = [shown, gone].every((shot) => !underCursor(shot.cursor, col, BOTTOM) &&
        drawnAs(shot.board[col][BOTTOM]) === drawnAs(board[col][BOTTOM])) &&
        await read(page, (type) => Module.brivet.eventsOfType(type), EVENT.clear) === clears &&
        await read(page, () => Module.brivet.shake()) === 0;
      if (still) {
        const differ = differingPixels(cellPixels(shown.pixels, col, BOTTOM),
          cellPixels(gone.pixels, col, BOTTOM));
        assert.equal(differ, 0, `pixels of the chosen cell that differ while the mark shows (try ${tries})`);
        break;
      }
      assert.ok(tries < 10, 'the game changed the chosen cell on every try');
    }
    await page.close();
  });
});
