// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The game's clock in a tab: the first tick as the program starts, 25 ticks a
// second over a long run of real time, no burst of catching up after the tab
// was hidden, and a held key repeating at the desktop's pace whatever the
// keyboard's own repeat.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  patient, CELL, KEY_REPEAT_DELAY_MS, KEY_REPEAT_INTERVAL_MS, MOST_DUE_AT_ONCE, TICK_MS, siteAndBrowser,
  openGame, read, waitFor,
} from './harness.mjs';

const LONG_RUN_MS = 20000;

const session = siteAndBrowser();

// The tick count and the page's clock, read in one turn.
const ticksAt = (page) => read(page, () => ({ ticks: Module.brivet.ticks(), ms: performance.now() }));

describe('clock', { timeout: patient(120000) }, () => {
  test('the first tick and its frame come as the program starts, before an animation frame',
    async () => {
      const { page, problems } = await openGame(session.browser, session.server.url, {
        // Counts the animation frames the browser runs, and notes how many
        // had run when the program started and when the first frame came.
        setUp: (tab) => tab.evaluateOnNewDocument(() => {
          window.framesRun = 0;
          const request = window.requestAnimationFrame.bind(window);
          window.requestAnimationFrame = (callback) => request((ms) => {
            window.framesRun++;
            callback(ms);
          });
          let module;
          Object.defineProperty(window, 'Module', {
            configurable: true,
            get: () => module,
            set(value) {
              module = value;
              const firstFrame = value.onFirstFrame;
              value.onRuntimeInitialized = () => { window.framesAtStart = window.framesRun; };
              value.onFirstFrame = () => {
                window.framesAtFirstFrame = window.framesRun;
                window.ticksAtFirstFrame = value.brivet.ticks();
                firstFrame();
              };
            },
          });
        }),
      });
      const seen = await read(page, () => ({
        start: window.framesAtStart, first: window.framesAtFirstFrame, ticks: window.ticksAtFirstFrame,
      }));
      assert.equal(typeof seen.start, 'number', 'the program started');
      assert.equal(seen.first, seen.start, 'no animation frame before the first frame');
      assert.equal(seen.ticks, 1);
      // And from there every 40 ms.
      await waitFor(async () => (await read(page, () => Module.brivet.ticks())) >= 3, 'two ticks more');
      assert.deepEqual(problems, []);
      await page.close();
    });

  test('a long run keeps 25 ticks a second', async () => {
    const { page, problems } = await openGame(session.browser, session.server.url);
    await page.keyboard.press('s');
    const start = await ticksAt(page);
    await new Promise((resolve) => setTimeout(resolve, LONG_RUN_MS));
    const end = await ticksAt(page);
    const perSecond = ((end.ticks - start.ticks) * 1000) / (end.ms - start.ms);
    console.log(`${end.ticks - start.ticks} ticks in ${Math.round(end.ms - start.ms)} ms: ` +
      `${perSecond.toFixed(2)} a second`);
    // Never faster than the clock; a loaded machine may lose a few ticks
    // when a frame of the browser comes over 160 ms late.
    assert.ok(perSecond <= 25 + 1000 / (end.ms - start.ms) * 2, `${perSecond} ticks a second`);
    assert.ok(perSecond >= 25 * 0.95, `${perSecond} ticks a second`);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('after the tab was hidden the game runs a few ticks at most, then goes on at its pace',
    async () => {
      const { page, problems } = await openGame(session.browser, session.server.url);
      await read(page, () => {
        window.seen = [];
        document.addEventListener('visibilitychange', () =>
          window.seen.push({ state: document.visibilityState, ms: performance.now() }));
      });
      const before = await ticksAt(page);
      const other = await session.browser.newPage();
      await other.bringToFront();
      await waitFor(() => read(page, () => document.visibilityState === 'hidden'), 'the tab hidden');
      await new Promise((resolve) => setTimeout(resolve, 2000));
      await page.bringToFront();
      await waitFor(() => read(page, () => document.visibilityState === 'visible'), 'the tab shown');
      await waitFor(async () => (await ticksAt(page)).ticks > before.ticks + 1, 'the loop again');
      const shown = await ticksAt(page);
      const [hidden, visible] = await read(page, () => window.seen);
      assert.equal(hidden.state, 'hidden');
      assert.equal(visible.state, 'visible');
      // Every tick of the time the tab was shown, and a few more.
      const shownMs = (hidden.ms - before.ms) + (shown.ms - visible.ms);
      const allowed = MOST_DUE_AT_ONCE + Math.ceil(shownMs / TICK_MS) + 2;
      assert.ok(shown.ticks - before.ticks <= allowed,
        `${shown.ticks - before.ticks} ticks ran while the tab was hidden ` +
        `${Math.round(visible.ms - hidden.ms)} ms (at most ${allowed})`);
      const later = await waitFor(async () => {
        const now = await ticksAt(page);
        return now.ms - shown.ms >= 2000 ? now : null;
      }, 'two seconds after the tab came back');
      const perSecond = ((later.ticks - shown.ticks) * 1000) / (later.ms - shown.ms);
      assert.ok(perSecond > 22 && perSecond < 27, `${perSecond} ticks a second after`);
      await other.close();
      assert.deepEqual(problems, []);
      await page.close();
    });

  test('a held key repeats after 100 ms and then every 40 ms, not at the keyboard\'s pace',
    async () => {
      const { page, problems } = await openGame(session.browser, session.server.url);
      await page.keyboard.press('s');
      // The pointer puts the cursor on the top row first.
      const box = await read(page, () => {
        const rect = Module.canvas.getBoundingClientRect();
        return { left: rect.left, top: rect.top };
      });
      await page.mouse.move(box.left + CELL, box.top + 1);
      await waitFor(async () => (await read(page, () => Module.brivet.cursor())).row === 0 ? 1 : 0,
        'the cursor on the top row');
      await read(page, () => {
        window.heldKey = [];
        const note = (event) => window.heldKey.push({ type: event.type, ms: performance.now() });
        window.addEventListener('keydown', (event) => { if (!event.repeat) note(event); }, true);
        window.addEventListener('keyup', note, true);
      });
      await page.keyboard.down('ArrowDown');
      // The keyboard's own repeats, three times as fast as the game's.
      const holdEnd = Date.now() + 300;
      while (Date.now() < holdEnd) {
        await new Promise((resolve) => setTimeout(resolve, 13));
        await page.keyboard.down('ArrowDown');
      }
      await page.keyboard.up('ArrowDown');
      const held = await waitFor(() => read(page, () => (window.heldKey.length === 2
        ? window.heldKey[1].ms - window.heldKey[0].ms : null)), 'the key held and released');
      await new Promise((resolve) => setTimeout(resolve, 200));
      const rows = (await read(page, () => Module.brivet.cursor())).row;
      const repeats = held < KEY_REPEAT_DELAY_MS ? 0
        : Math.floor((held - KEY_REPEAT_DELAY_MS) / KEY_REPEAT_INTERVAL_MS) + 1;
      // The browser's frames are 16 ms apart: a repeat due just before the
      // release may fall after it.
      assert.ok(Math.abs(rows - (1 + repeats)) <= 1,
        `held ${Math.round(held)} ms: ${rows} rows down, ${1 + repeats} expected`);
      assert.deepEqual(problems, []);
      await page.close();
    });
});
