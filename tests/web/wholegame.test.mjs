// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Whole games on a phone, left to run to their end: the danger is shown
// outside the picture and felt, as are the bursts, the earthquake and game
// over; the best score is kept on the device and beaten or not; a tap on the
// picture after game over starts the next game. Two games at once, in two
// browsers, so that each page stays in front of its own.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  patient, EVENT, PHASE, PHONE, launchBrowser, openGame, read, siteAndBrowser, snapshot,
  waitFor, waitForFirstFrame, waitTicks,
} from './harness.mjs';
import { choosePair } from './board.mjs';
import { countBuzzes, startByTap, tapControl } from './fingers.mjs';

const session = siteAndBrowser();
// Well within the moment after game over in which taps start nothing.
const SOON_AFTER_MS = 500;

// The ends of touches on the page's own clock, heard before the page's
// gestures hear them.
function clockTouches() {
  window.touchEndsMs = [];
  window.addEventListener('touchend', () => window.touchEndsMs.push(performance.now()), true);
}

// When the page hears of game over, on its own clock: the moment its grace
// for taps meant for the last game starts.
const clockGameOver = (page) => read(page, (over) => {
  const onPhase = Module.onPhase;
  Module.onPhase = (shown) => {
    if (shown === over) window.overHeardMs = performance.now();
    onPhase(shown);
  };
}, PHASE.over);

// Whether the game is over, looked at in the page every few ms for up to a
// second, so that it is seen as soon as the page sees it.
const overSoon = (page) => read(page, (over) => new Promise((resolve) => {
  const end = performance.now() + 1000;
  (function look() {
    if (Module.brivet.phase() === over) resolve(true);
    else if (performance.now() > end) resolve(false);
    else setTimeout(look, 5);
  })();
}), PHASE.over);

// Opens a phone page with `best` already kept on the device.
async function phoneWithBest(browser, url, best) {
  const { page, problems } = await openGame(browser, url,
    { ...PHONE, setUp: async (p) => {
      await p.evaluateOnNewDocument(countBuzzes);
      await p.evaluateOnNewDocument(clockTouches);
    } });
  await read(page, (value) => localStorage.setItem('brivet-best', String(value)), best);
  await page.reload({ waitUntil: 'load' });
  await waitForFirstFrame(page, problems, 'the reload');
  await clockGameOver(page);
  return { page, problems, ...(await startByTap(page)) };
}

const panel = (page) => read(page, () => ({
  best: document.getElementById('best').textContent,
  newBest: !document.getElementById('new-best').hidden,
  score: document.getElementById('score').textContent,
  pace: document.getElementById('pace').textContent,
}));

// The colour of the screen a few CSS px outside the picture's left side,
// halfway down, in a screenshot.
async function besidePicture(page) {
  const png = (await page.screenshot({ encoding: 'base64' })).toString();
  return read(page, async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const shot = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    shot.drawImage(bitmap, 0, 0);
    const rect = Module.canvas.getBoundingClientRect();
    const ratio = bitmap.width / window.innerWidth;
    const pixel = shot.getImageData(Math.round((rect.left - 2) * ratio),
      Math.round((rect.top + rect.height / 2) * ratio), 1, 1).data;
    return [pixel[0], pixel[1], pixel[2]];
  }, png);
}
const reddish = ([r, g, b]) => r > 150 && g < 110 && b < 110;

describe('whole games on a phone', { timeout: patient(200000) }, () => {
  test('the warning, the buzzes, game over and the best score', async () => {
    const other = await launchBrowser();
    try {
      const beaten = await phoneWithBest(session.browser, session.server.url, 1);
      const kept = await phoneWithBest(other, session.server.url, 99999);
      const { page, hand, well } = beaten;
      // The best is the score the moment it passes the one kept.
      const atStart = await read(page, () => ({ best: document.getElementById('best').textContent,
        score: Module.brivet.score() }));
      assert.equal(atStart.best, String(Math.max(1, atStart.score)));
      assert.equal(reddish(await besidePicture(page)), false, 'no warning at the start');
      await waitTicks(page, 20);
      await tapControl(page, 'quake');
      // A few runs by swipes once the quake (which takes 50 points, down to
      // none) is over, so that the game has a score to keep.
      await waitFor(async () => (await read(page, () => Module.brivet.shake())) === 0, 'the quake over');
      await waitFor(async () => {
        const pair = choosePair((await snapshot(page)).board);
        if (pair) await hand.swipe(well.centre(pair.col, pair.row), 0.7 * well.cellPx);
        await waitTicks(page, 10);
        return (await read(page, () => Module.brivet.score())) > 0;
      }, 'a score', 60000, 100);
      // Left alone, the well fills up: the game warns before it ends, and the
      // page shows it while a block rests in the danger row.
      const warning = () => read(page, () => {
        const board = Module.brivet.board();
        const danger = board.map((column) => column[2].color > 0 && column[2].falling === 0);
        const marks = [...document.querySelectorAll('.danger-mark')].map((mark) => !mark.hidden);
        return { danger, marks, glowing: document.getElementById('well').classList.contains('warning') };
      });
      const hurries = await read(page, (type) => Module.brivet.eventsOfType(type), EVENT.hurry);
      // The marks follow the board a frame late at most.
      await waitFor(async () => {
        const now = await warning();
        return now.glowing && JSON.stringify(now.marks) === JSON.stringify(now.danger) &&
          reddish(await besidePicture(page));
      }, 'the warning shown outside the picture, the columns in danger marked', 150000, 100);
      assert.ok(await read(page, (type) => Module.brivet.eventsOfType(type), EVENT.hurry) > hurries,
        'the game warned first');
      // The game ends of itself.
      await waitFor(() => overSoon(page), 'game over', 150000, 0);
      // A tap meant for the last game, just after its end, starts no new one.
      // The grace is the page's: from when it hears of game over to the
      // tap's end, on its clock.
      await hand.tap(well.centre(2, 8));
      const tapMs = await read(page, () => window.touchEndsMs.at(-1) - window.overHeardMs);
      assert.ok(tapMs >= 0 && tapMs < SOON_AFTER_MS,
        `the tap just after the end came ${tapMs} ms after the page heard of it`);
      await waitTicks(page, 3);
      assert.equal(await read(page, () => Module.brivet.phase()), PHASE.over, 'a tap just after the end');
      const score = await read(page, () => Module.brivet.score());
      const shown = await waitFor(async () => {
        const now = await panel(page);
        return now.newBest ? now : null;
      }, '"New best"', 5000);
      assert.equal(shown.best, String(score));
      assert.equal(await read(page, () => localStorage.getItem('brivet-best')), String(score));
      assert.equal(await read(page, () => document.getElementById('pause').disabled), true);
      assert.equal(await read(page, () => document.getElementById('quake').disabled), true);
      assert.equal(reddish(await besidePicture(page)), false, 'no warning after the game');
      const buzzes = await read(page, () => window.buzzes.map((pattern) => JSON.stringify(pattern)));
      for (const [what, pattern] of [['a burst', [25]], ['the warning', [60, 80, 60]],
        ['the earthquake', [90, 40, 90, 40, 90]], ['game over', [400]]]) {
        assert.ok(buzzes.includes(JSON.stringify(pattern)), `a buzz for ${what}: ${buzzes.join(' ')}`);
      }
      // One a moment later does.
      await new Promise((resolve) => setTimeout(resolve, 1000));
      await hand.tap(well.centre(2, 8));
      await waitFor(async () => (await read(page, () => Module.brivet.phase())) === PHASE.running,
        'a tap on the game-over picture to start the next game', 5000);
      assert.equal((await panel(page)).newBest, false);
      // The new game aside (kept a while into it), only the best.
      assert.deepEqual(await read(page, () => Object.keys(localStorage).filter((key) => key !== 'brivet-game')),
        ['brivet-best']);
      await page.reload({ waitUntil: 'load' });
      await waitForFirstFrame(page, beaten.problems, 'a reload');
      assert.equal((await panel(page)).best, String(score), 'the best score after a reload');

      // The other game, behind a best it cannot beat.
      await waitFor(async () => (await read(kept.page, () => Module.brivet.phase())) === PHASE.over,
        'the other game over', 60000, 200);
      const keptPanel = await panel(kept.page);
      assert.deepEqual([keptPanel.best, keptPanel.newBest], ['99999', false]);
      assert.equal(await read(kept.page, () => localStorage.getItem('brivet-best')), '99999');
      assert.deepEqual(beaten.problems, []);
      assert.deepEqual(kept.problems, []);
      await page.close();
      await kept.page.close();
    } finally {
      await other.close();
    }
  });
});
