// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The page's clock, measured in the system's Chromium: the ticks a second
// over a long game in a visible tab (the goal: one each TICK_MS, within
// 0.2 %), and, after the tab was hidden a while, the most ticks one call of
// the loop runs at once, beside the most the desktop lets wait (its timer
// posts no tick while MOST_TICKS_WAITING wait). Figures, not a test. Run by
// `tools/web clock`.
//
//   node bench/web/clock.mjs [--minutes 10] [--hides 5] [--hidden-seconds 5]
import {
  MOST_DUE_AT_ONCE, TICK_MS, launchBrowser, openGame, read, startServer, waitFor,
} from '../../tests/web/harness.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 ? Number(process.argv[at + 1]) : fallback;
}
const MINUTES = option('--minutes', 10);
const HIDES = option('--hides', 5);
const HIDDEN_SECONDS = option('--hidden-seconds', 5);
const TICKS_A_SECOND = 1000 / TICK_MS;
const RATE_TOLERANCE = 0.002;
const SAMPLE_MS = 60000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// The page's clock runs at once no more ticks than the desktop lets wait
// (clock.h), read from the numbers the page has.
const desktopMostWaiting = MOST_DUE_AT_ONCE;

// Counts the ticks each animation frame runs, and the frames that came too
// late for the clock to run every tick due (more than `lateMs` after the one
// before), without changing the page's clock: the page's frame callbacks
// are wrapped, not replaced.
function countTicksAFrame(lateMs, tickMs) {
  const request = window.requestAnimationFrame.bind(window);
  window.ticksAFrame = { most: 0, frames: 0, late: 0, lost: 0, longestGapMs: 0 };
  let last = null;
  window.requestAnimationFrame = (callback) => request((time) => {
    const ready = window.Module && Module.brivet && Module.calledRun;
    const before = ready ? Module.brivet.ticks() : 0;
    const now = performance.now();
    callback(time);
    if (!ready) return;
    const ran = Module.brivet.ticks() - before;
    const seen = window.ticksAFrame;
    seen.frames++;
    if (ran > seen.most) seen.most = ran;
    if (last !== null && document.visibilityState === 'visible') {
      if (now - last > lateMs) {
        seen.late++;
        // The periods of the gap beyond those the clock keeps due.
        seen.lost += Math.max(0, Math.floor((now - last) / tickMs) - lateMs / tickMs);
      }
      if (now - last > seen.longestGapMs) seen.longestGapMs = now - last;
    }
    last = now;
  });
}

const ticksAt = (page) => read(page, () => ({ ticks: Module.brivet.ticks(), ms: performance.now() }));

const server = await startServer();
const browser = await launchBrowser();
try {
  const { page } = await openGame(browser, server.url, {
    setUp: (tab) => tab.evaluateOnNewDocument(countTicksAFrame, desktopMostWaiting * TICK_MS, TICK_MS),
  });
  await page.keyboard.press('s');

  console.log(`visible tab, ${MINUTES} minutes:`);
  const start = await ticksAt(page);
  let last = start;
  for (let spent = 0; spent < MINUTES * 60000; spent += SAMPLE_MS) {
    await sleep(Math.min(SAMPLE_MS, MINUTES * 60000 - spent));
    const now = await ticksAt(page);
    console.log(`  ${((now.ms - start.ms) / 60000).toFixed(1)} min: ` +
      `${((now.ticks - last.ticks) * 1000 / (now.ms - last.ms)).toFixed(3)} ticks a second`);
    last = now;
  }
  const rate = (last.ticks - start.ticks) * 1000 / (last.ms - start.ms);
  const off = rate / TICKS_A_SECOND - 1;
  const seen = await read(page, () => window.ticksAFrame);
  console.log(`  ${last.ticks - start.ticks} ticks in ${((last.ms - start.ms) / 1000).toFixed(1)} s: ` +
    `${rate.toFixed(4)} a second, ${(off * 100).toFixed(3)} % off ${TICKS_A_SECOND} ` +
    `(${Math.abs(off) <= RATE_TOLERANCE ? 'within' : 'OUTSIDE'} 0.2 %); ` +
    `at most ${seen.most} ticks in one frame; ${seen.late} of ${seen.frames} frames came over ` +
    `${desktopMostWaiting * TICK_MS} ms after the one before (the longest gap ` +
    `${Math.round(seen.longestGapMs)} ms), each losing ticks as the desktop loses them ` +
    `when its loop falls that far behind: about ${seen.lost}, without which ` +
    `${((last.ticks - start.ticks + seen.lost) * 1000 / (last.ms - start.ms)).toFixed(4)} a second`);

  console.log(`hidden ${HIDES} times for ${HIDDEN_SECONDS} s:`);
  let mostAfterHidden = 0;
  for (let hide = 0; hide < HIDES; hide++) {
    await read(page, () => { window.ticksAFrame.most = 0; });
    const other = await browser.newPage();
    await other.bringToFront();
    await waitFor(() => read(page, () => document.visibilityState === 'hidden'), 'the tab hidden');
    const hidden = await ticksAt(page);
    await sleep(HIDDEN_SECONDS * 1000);
    await page.bringToFront();
    await waitFor(() => read(page, () => document.visibilityState === 'visible'), 'the tab shown');
    await sleep(1000);
    const shown = await ticksAt(page);
    const most = await read(page, () => window.ticksAFrame.most);
    await other.close();
    mostAfterHidden = Math.max(mostAfterHidden, most);
    console.log(`  ${hide + 1}: ${shown.ticks - hidden.ticks} ticks in the ` +
      `${((shown.ms - hidden.ms) / 1000).toFixed(1)} s hidden and 1 s after; at most ${most} in one frame`);
  }
  console.log(`  at most ${mostAfterHidden} ticks at once after a hidden tab; the desktop lets ` +
    `${desktopMostWaiting} wait (${mostAfterHidden <= desktopMostWaiting ? 'within' : 'OVER'})`);
} finally {
  await browser.close();
  server.close();
}
