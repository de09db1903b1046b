// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Whole games on a phone, left to run to their end: the danger is shown
// outside the picture and felt, as are the bursts, the earthquake and game
// over; what a screen reader hears; the best score is kept on the device and
// beaten or not; game over's card waits to be read, then Play again or a tap
// on the picture starts the next game. Two games at once, in two browsers,
// so that each page stays in front of its own.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  patient, EVENT, PHASE, PHONE, launchBrowser, openGame, read, siteAndBrowser, snapshot,
  waitFor, waitForFirstFrame, waitTicks,
} from './harness.mjs';
import { choosePair } from './board.mjs';
import { countBuzzes, startByTap, tapControl } from './fingers.mjs';

const session = siteAndBrowser();
// Taps after game over, on the page's clock, that start nothing: game
// over's card is up long enough to read.
const TAPS_AFTER_MS = [300, 900, 1400];
const READ_MS = 1500;

// The ends of touches on the page's own clock, heard before the page's
// gestures hear them.
function clockTouches() {
  window.touchEndsMs = [];
  window.addEventListener('touchend', () => window.touchEndsMs.push(performance.now()), true);
}

// Each animation frame's look at the danger, on the page's clock: the ticks
// run, whether a block rests in the danger row (the game's own check) or
// within two rows of it, and what the page shows; and the live region's
// words as they change.
function recordDanger(rows) {
  window.looks = [];
  window.spoken = [];
  const look = () => {
    // Read once the program runs: before, its read-outs have no program under them.
    const game = window.Module && Module.firstFrameMs && Module.firstFrameMs() !== null && Module.brivet;
    const well = document.getElementById('well');
    if (game && game.phase() === rows.running && well) {
      const resting = (row) => [0, 1, 2, 3, 4, 5].some((col) => {
        const cell = game.cell(col, row);
        return cell.color > 0 && cell.falling === 0;
      });
      window.looks.push({ ticks: game.ticks(), danger: resting(rows.danger),
        near: rows.near.some(resting), glowing: well.classList.contains('warning'),
        nearShown: well.classList.contains('near') });
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
  document.addEventListener('DOMContentLoaded', () => {
    const region = document.getElementById('speech');
    if (!region) return;
    new MutationObserver(() => window.spoken.push({ ms: performance.now(), text: region.textContent.trim() }))
      .observe(region, { childList: true, characterData: true, subtree: true });
  });
}

// When the page hears of game over, on its own clock: the moment its card
// shows.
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
      await p.evaluateOnNewDocument(recordDanger, { danger: 2, near: [3, 4], running: PHASE.running });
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
      // Left alone, the well fills up: the page shows the danger while a
      // block rests in the danger row, from the board, not waiting for the
      // game's hurry sound.
      const warning = () => read(page, () => {
        const board = Module.brivet.board();
        const danger = board.map((column) => column[2].color > 0 && column[2].falling === 0);
        const marks = [...document.querySelectorAll('.danger-mark')].map((mark) => !mark.hidden);
        return { danger, marks, glowing: document.getElementById('well').classList.contains('warning') };
      });
      // The marks follow the board a frame late at most. A danger may pass
      // (a run bursts, the game ends) in less time than a screenshot takes on
      // a busy machine: the game is paused for the look, which keeps its
      // warning, and a danger gone by then is waited for again.
      const marked = (now) => now.glowing && JSON.stringify(now.marks) === JSON.stringify(now.danger);
      await waitFor(async () => {
        if (!marked(await warning())) return false;
        await tapControl(page, 'pause');
        await waitFor(async () => (await read(page, () => Module.brivet.phase())) === PHASE.paused, 'the pause');
        const seen = marked(await warning()) && reddish(await besidePicture(page));
        await tapControl(page, 'pause');
        await waitFor(async () => (await read(page, () => Module.brivet.phase())) === PHASE.running, 'the game again');
        return seen;
      }, 'the warning shown outside the picture, the columns in danger marked', 150000, 20);
      // The game ends of itself.
      await waitFor(() => overSoon(page), 'game over', 150000, 0);
      // Taps meant for the last game, or made while its card is read, start
      // no new one; the time is the page's, from when it heard of game over
      // to the tap's end.
      for (const afterMs of TAPS_AFTER_MS) {
        await read(page, (ms) => new Promise((resolve) => {
          (function wait() {
            if (performance.now() - window.overHeardMs >= ms) resolve();
            else setTimeout(wait, 2);
          })();
        }), afterMs);
        await hand.tap(well.centre(2, 8));
        const tapMs = await read(page, () => window.touchEndsMs.at(-1) - window.overHeardMs);
        assert.ok(tapMs >= afterMs && tapMs < READ_MS,
          `the tap meant for ${afterMs} ms after the end came ${tapMs} ms after the page heard of it`);
        await waitTicks(page, 3);
        assert.equal(await read(page, () => Module.brivet.phase()), PHASE.over, `a tap ${afterMs} ms after the end`);
      }
      const score = await read(page, () => Module.brivet.score());
      const shown = await waitFor(async () => {
        const now = await panel(page);
        return now.newBest ? now : null;
      }, '"New best"', 5000);
      assert.equal(shown.best, String(score));
      const card = await read(page, () => ({
        shown: !document.getElementById('over-card').hidden,
        score: document.getElementById('over-score').textContent,
        best: document.getElementById('over-best').textContent,
        newBest: !document.getElementById('over-new-best').hidden,
      }));
      assert.deepEqual(card, { shown: true, score: String(score), best: String(score), newBest: true });
      assert.equal(await read(page, () => localStorage.getItem('brivet-best')), String(score));
      assert.equal(await read(page, () => document.getElementById('pause').disabled), true);
      assert.equal(await read(page, () => document.getElementById('quake').disabled), true);
      assert.equal(reddish(await besidePicture(page)), false, 'no warning after the game');
      const buzzes = await read(page, () => window.buzzes.map((pattern) => JSON.stringify(pattern)));
      for (const [what, pattern] of [['a burst', [25]], ['the warning', [60, 80, 60]],
        ['the earthquake', [90, 40, 90, 40, 90]], ['game over', [400]]]) {
        assert.ok(buzzes.includes(JSON.stringify(pattern)), `a buzz for ${what}: ${buzzes.join(' ')}`);
      }
      // The warning lit in the frame that saw the block rest in the danger
      // row, or the next; the quieter stage showed before it; one buzz for
      // each danger, not one for each of the game's hurry sounds.
      const looks = await read(page, () => window.looks);
      const first = looks.findIndex((look) => look.danger);
      const lit = looks.findIndex((look, i) => i >= first && look.glowing);
      assert.ok(first >= 0 && lit >= 0, 'the danger seen and shown');
      assert.ok(lit - first <= 1 && looks[lit].ticks - looks[first].ticks <= 1,
        `the warning ${lit - first} frames and ${looks[lit].ticks - looks[first].ticks} ticks after the danger`);
      assert.ok(looks.slice(0, first).some((look) => look.near && look.nearShown && !look.glowing),
        'the quieter stage before the danger');
      const dangers = looks.filter((look, i) => look.glowing && (i === 0 || !looks[i - 1].glowing)).length;
      const hurried = await read(page, (type) => Module.brivet.eventsOfType(type), EVENT.hurry);
      const warningBuzzes = buzzes.filter((pattern) => pattern === JSON.stringify([60, 80, 60])).length;
      assert.equal(warningBuzzes, dangers, `${warningBuzzes} buzzes for ${dangers} dangers (${hurried} hurry sounds)`);
      // What a screen reader heard: the score now and then, the danger as it
      // started, and game over with the score and the new best, last.
      const spoken = await read(page, () => window.spoken);
      const said = spoken.map((line) => line.text);
      assert.equal(said.at(-1), `Game over. Score ${score}. New best!`, said.join(' | '));
      assert.ok(said.includes('Danger: the well is nearly full.'), said.join(' | '));
      const scores = spoken.filter((line) => /^Score \d+\.$/.test(line.text));
      assert.ok(scores.length > 0, said.join(' | '));
      for (let i = 1; i < scores.length; i++) {
        assert.ok(scores[i].ms - scores[i - 1].ms >= 3900, `scores said ${scores[i].ms - scores[i - 1].ms} ms apart`);
      }
      // Play again starts the next game.
      await tapControl(page, 'play-again');
      await waitFor(async () => (await read(page, () => Module.brivet.phase())) === PHASE.running,
        'Play again to start the next game', 5000);
      assert.equal(await read(page, () => document.getElementById('over-card').hidden), true);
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
      // Once the card has been read, a tap on the picture starts the next game.
      await read(kept.page, (ms) => new Promise((resolve) => {
        (function wait() {
          if (performance.now() - window.overHeardMs >= ms) resolve();
          else setTimeout(wait, 5);
        })();
      }), READ_MS);
      await kept.hand.tap(kept.well.centre(2, 8));
      await waitFor(async () => (await read(kept.page, () => Module.brivet.phase())) === PHASE.running,
        'a tap on the game-over picture, once read, to start the next game', 5000);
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
