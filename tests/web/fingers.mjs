// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the phone tests share: the touch profiles, fingers on the well
// through Chromium's own touch input, taps that start a game and press the
// page's controls, and a count of the page's buzzes. (The pairs of a board a swap
// exchanges: board.mjs.)
import { CELL, PHASE, middleOf, openGame, pictureBox, read, waitFor } from './harness.mjs';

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

// The game's phase.
export const phase = (page) => read(page, () => Module.brivet.phase());

// A tap on the page's control `id` (a button beside the picture).
export async function tapControl(page, id) {
  const { x, y } = await middleOf(page, id);
  await page.touchscreen.tap(x, y);
}

// Starts a game on the open page by a tap on the well, which shows the help
// picture; gives the fingers and the well.
export async function startByTap(page) {
  const hand = await fingers(page);
  const well = await wellOf(page);
  await hand.tap(well.centre(2, 8));
  await waitFor(async () => (await phase(page)) === PHASE.running, 'the game to start by a tap on the well');
  return { hand, well };
}

// Opens the game on `profile` (openGame's options) and starts it by a tap
// on the well.
export async function phoneGame(browser, url, profile) {
  const game = await openGame(browser, url, profile);
  return { ...game, ...(await startByTap(game.page)) };
}

// Every buzz the page asks for, kept in the page in window.buzzes: run in the
// page before its scripts (evaluateOnNewDocument).
export function countBuzzes() {
  window.buzzes = [];
  Object.defineProperty(navigator, 'vibrate', {
    configurable: true,
    value: (pattern) => { window.buzzes.push(pattern); return true; },
  });
}
