// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the phone tests share: the touch profiles and fingers on the well
// through Chromium's own touch input. (The pairs of a board a swap
// exchanges: board.mjs.)
import { CELL, PHASE, openGame, pictureBox, read, waitFor } from './harness.mjs';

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
