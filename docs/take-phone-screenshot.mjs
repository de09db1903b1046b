// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Takes docs/phone.png and the two shots beside it: the browser edition in
// Chromium with a phone's profile (390 x 844 CSS pixels, three screen pixels
// to one, touch): some way into a game played by swipes on the well
// (phone.png), the help the page shows on a touch screen (phone-help.png),
// and a game left alone until the danger warning shows (phone-warning.png).
// Run by `tools/web screenshot`, which builds build/web/ and installs
// puppeteer-core first.
//
//     node docs/take-phone-screenshot.mjs [output.png]
import path from 'node:path';
import {
  CELL, COLS, PHASE, PHONE, ROWS, SOURCE_DIR, launchBrowser, openGame, read, startServer,
  pictureBox, waitFor,
} from '../tests/web/harness.mjs';
import { fingers } from '../tests/web/fingers.mjs';

const PLAY_MS = 20000;
const output = path.resolve(process.argv[2] || path.join(SOURCE_DIR, 'docs', 'phone.png'));
const beside = (suffix) => output.replace(/(\.png)?$/, `-${suffix}.png`);

// The same swipes every time: a small generator of our own, seeded.
function spots(seed) {
  let state = seed;
  return (below) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % below;
  };
}

const phase = (page) => read(page, () => Module.brivet.phase());

async function startByTap(page) {
  const box = await pictureBox(page);
  await (await fingers(page)).tap({ x: box.left + 100 * box.scale, y: box.top + 250 * box.scale });
  await waitFor(async () => (await phase(page)) === PHASE.running, 'the game to start');
  return box;
}

const server = await startServer();
const browser = await launchBrowser();
try {
  const { page } = await openGame(browser, server.url, PHONE);
  await page.screenshot({ path: beside('help') });
  console.log(`wrote ${beside('help')}`);
  const box = await startByTap(page);
  const hand = await fingers(page);
  // Swipes all over the lower well (from its eighth row down), so that runs
  // burst and score.
  const next = spots(2026);
  const TOP_ROW = 7;
  const end = Date.now() + PLAY_MS;
  while (Date.now() < end) {
    const col = next(COLS);
    const row = TOP_ROW + next(ROWS - TOP_ROW);
    const toward = col === 0 || (col < COLS - 1 && next(2) === 0) ? 1 : -1;
    await hand.swipe({ x: box.left + (col + 0.5) * CELL * box.scale, y: box.top + (row + 0.5) * CELL * box.scale },
      toward * 0.7 * CELL * box.scale);
    await new Promise((resolve) => setTimeout(resolve, 150));
  }
  await page.screenshot({ path: output });
  console.log(`wrote ${output}`);
  await page.close();

  // Left alone, the well fills until the game warns.
  const { page: warned } = await openGame(browser, server.url, PHONE);
  await startByTap(warned);
  await waitFor(() => read(warned, () => document.getElementById('well').classList.contains('warning')),
    'the warning', 180000, 100);
  // The glow at its brightest.
  await new Promise((resolve) => setTimeout(resolve, 600));
  await warned.screenshot({ path: beside('warning') });
  console.log(`wrote ${beside('warning')}`);
  await warned.close();
} finally {
  await browser.close();
  server.close();
}
