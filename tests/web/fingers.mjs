// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the phone tests share: the touch profiles, fingers on the well
// through Chromium's own touch input, and the settled pairs of a board that
// a swap exchanges and nothing else.
import {
  CELL, COLS, PHASE, ROWS, openGame, pictureBox, read, waitFor,
} from './harness.mjs';

const TOUCH = { isMobile: true, hasTouch: true };
export const TOUCH_PROFILES = [
  ['390 x 844 at 3', { width: 390, height: 844, deviceScaleFactor: 3, ...TOUCH }],
  ['412 x 915 at 2.6', { width: 412, height: 915, deviceScaleFactor: 2.6, ...TOUCH }],
  ['844 x 390 at 3', { width: 844, height: 390, deviceScaleFactor: 3, ...TOUCH }],
  ['768 x 1024 at 2', { width: 768, height: 1024, deviceScaleFactor: 2, ...TOUCH }],
];

// Fingers on the page, in CSS pixels: `send(type, [[x, y, id], ...])`.
export async function fingers(page) {
  const session = await page.createCDPSession();
  const send = (type, points) => session.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y, id = 1]) => ({ x, y, id })),
  });
  return {
    send,
    async tap(point) {
      await send('touchStart', [[point.x, point.y]]);
      await send('touchEnd', []);
    },
    // A stroke from `from` by (dx, dy), in a few moves, then the lift.
    async swipe(from, dx, dy = 0) {
      await send('touchStart', [[from.x, from.y]]);
      for (const share of [0.25, 0.5, 0.75, 1]) {
        await send('touchMove', [[from.x + dx * share, from.y + dy * share]]);
      }
      await send('touchEnd', []);
    },
  };
}

// The well on the screen: the centre of a cell, and a cell's size, in CSS px.
export async function wellOf(page) {
  const box = await pictureBox(page);
  return {
    cellPx: CELL * box.scale,
    centre: (col, row) => ({ x: box.left + (col + 0.5) * CELL * box.scale,
      y: box.top + (row + 0.5) * CELL * box.scale }),
  };
}

const colorAt = (board, col, row) => (row >= 0 && row < ROWS && col >= 0 && col < COLS
  ? board[col][row].color : 0);

// Whether a block at (col, row) of `board` is part of a run of three.
function inRun(board, col, row) {
  const color = colorAt(board, col, row);
  const line = (dc, dr) => {
    let count = 1;
    for (const sign of [-1, 1]) {
      for (let k = 1; colorAt(board, col + sign * k * dc, row + sign * k * dr) === color; k++) count++;
    }
    return count;
  };
  return color !== 0 && (line(1, 0) >= 3 || line(0, 1) >= 3);
}

export function swapped(board, col, row) {
  const copy = board.map((column) => column.map((cell) => ({ ...cell })));
  copy[col][row].color = board[col + 1][row].color;
  copy[col + 1][row].color = board[col][row].color;
  return copy;
}

// Whether (col, row)-(col + 1, row) is a pair of two resting blocks of two
// colours, each on the floor or on a resting block, whose swap makes no run
// and so changes those two cells and nothing else. `quiet: false` asks for
// one whose swap makes a run instead.
export function settledPair(board, col, row, quiet = true) {
  for (const c of [col, col + 1]) {
    for (let r = row; r < ROWS; r++) {
      const cell = board[c][r];
      if (cell.color <= 0 || cell.falling !== 0 || cell.burst !== 0) return false;
    }
  }
  if (board[col][row].color === board[col + 1][row].color) return false;
  const after = swapped(board, col, row);
  const runs = inRun(after, col, row) || inRun(after, col + 1, row);
  return quiet ? !runs : runs;
}

// The lowest pair whose swap makes a run, else the lowest quiet one.
export function choosePair(board) {
  for (const scoring of [true, false]) {
    for (let row = ROWS - 1; row >= 0; row--) {
      for (let col = 0; col + 1 < COLS; col++) {
        if (settledPair(board, col, row, !scoring)) return { col, row };
      }
    }
  }
  return null;
}

// The lowest quiet pair with its left cell in `col`, or null.
export function quietPairAt(board, col) {
  for (let row = ROWS - 1; row >= 0; row--) if (settledPair(board, col, row)) return { col, row };
  return null;
}

// The colours of a row's blocks that rest in `before` (a drop may fill the
// other cells meanwhile), as `board` holds them.
export const restingRow = (board, row, before) => board.map((column, col) => {
  const cell = before[col][row];
  return cell.color > 0 && cell.falling === 0 && cell.burst === 0 ? column[row].color : '-';
});

// Opens the game on `profile` and starts it by a tap on the well.
export async function phoneGame(browser, url, profile) {
  const game = await openGame(browser, url, profile);
  const hand = await fingers(game.page);
  const well = await wellOf(game.page);
  await hand.tap(well.centre(2, 8));
  await waitFor(async () => (await read(game.page, () => Module.brivet.phase())) === PHASE.running,
    'the game to start by a tap on the well');
  return { ...game, hand, well };
}
