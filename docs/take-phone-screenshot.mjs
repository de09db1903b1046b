// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Takes docs/phone.png: the browser edition in Chromium with a phone's
// profile (390 x 844 CSS pixels, three screen pixels to one, touch), some
// way into a game played by taps on the well. Run by `tools/web screenshot`,
// which builds build/web/ and installs puppeteer-core first.
//
//     node docs/take-phone-screenshot.mjs [output.png]
import path from 'node:path';
import {
  CELL, COLS, PHASE, PHONE, ROWS, SOURCE_DIR, launchBrowser, middleOf, openGame, read, startServer,
  pictureBox, waitFor,
} from '../tests/web/harness.mjs';

const PLAY_MS = 20000;
const output = path.resolve(process.argv[2] || path.join(SOURCE_DIR, 'docs', 'phone.png'));

// The same taps every time: a small generator of our own, seeded.
function spots(seed) {
  let state = seed;
  return (below) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % below;
  };
}

const server = await startServer();
const browser = await launchBrowser();
try {
  const { page } = await openGame(browser, server.url, PHONE);
  const start = await middleOf(page, 'new-game');
  await page.touchscreen.tap(start.x, start.y);
  await waitFor(async () => (await read(page, () => Module.brivet.phase())) === PHASE.running,
    'the game to start');
  const box = await pictureBox(page);
  // Swaps all over the lower well (from its eighth row down), so that runs
  // burst and score.
  const next = spots(2026);
  const TOP_ROW = 7;
  const end = Date.now() + PLAY_MS;
  while (Date.now() < end) {
    const x = CELL / 2 + next((COLS - 1) * CELL);
    const y = TOP_ROW * CELL + next((ROWS - TOP_ROW) * CELL);
    await page.touchscreen.tap(box.left + x * box.scale, box.top + y * box.scale);
    await new Promise((resolve) => setTimeout(resolve, 120));
  }
  await page.screenshot({ path: output });
  await page.close();
  console.log(`wrote ${output}`);
} finally {
  await browser.close();
  server.close();
}
