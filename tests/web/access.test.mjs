// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The page for players who do not play as the other tests do: the keyboard
// through the whole page, the mute key, the music's level kept and brought
// back, and a page that does not move as it starts.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  patient, MIXER_MAX_VOLUME, MUSIC_START_VOLUME, PHASE, PHONE, cursorReaches, openGame, read,
  siteAndBrowser, waitFor, waitForFirstFrame, waitTicks,
} from './harness.mjs';

const session = siteAndBrowser();
const DESKTOP = { width: 1366, height: 768 };

const phase = (page) => read(page, () => Module.brivet.phase());
const untilPhase = (page, expected, what) => waitFor(async () => (await phase(page)) === expected, what);
const volume = (page) => read(page, (most) => Math.round(Module.brivet.audio().musicVolume * most),
  MIXER_MAX_VOLUME);
// The focused element's id, and whether it shows its focus: it matches
// :focus-visible and draws an outline.
const focused = (page) => read(page, () => {
  const element = document.activeElement;
  const style = getComputedStyle(element);
  return { id: element.id, visible: element.matches(':focus-visible') && style.outlineStyle !== 'none' &&
    parseFloat(style.outlineWidth) > 0 };
});

describe('the keyboard', { timeout: patient(120000) }, () => {
  test('Tab reaches each control in order with its focus shown, Enter and Space act, Shift+Tab goes ' +
    'back to the game, whose keys play, and Q mutes', async () => {
    const { page, problems } = await openGame(session.browser, session.server.url, DESKTOP);
    assert.equal((await focused(page)).id, 'canvas', 'the game has the keys at start');
    await page.keyboard.press('s');
    await untilPhase(page, PHASE.running, 'S to start the game');
    const order = ['pause', 'quake', 'new-game', 'music-down', 'music-up', 'music-off', 'sound'];
    for (const id of order) {
      await page.keyboard.press('Tab');
      assert.deepEqual(await focused(page), { id, visible: true }, `Tab to ${id}`);
    }
    await page.keyboard.down('Shift');
    for (const id of [...order.slice(0, -1)].reverse()) {
      await page.keyboard.press('Tab');
      assert.deepEqual(await focused(page), { id, visible: true }, `Shift+Tab to ${id}`);
    }
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal((await focused(page)).id, 'canvas', 'Shift+Tab back to the game');
    // Enter and Space on a focused control act, and leave the focus there.
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await untilPhase(page, PHASE.paused, 'Enter on Pause');
    assert.equal((await focused(page)).id, 'pause');
    await page.keyboard.press('Space');
    await untilPhase(page, PHASE.running, 'Space on Resume');
    const level = await volume(page);
    for (let i = 0; i < 4; i++) await page.keyboard.press('Tab');
    assert.equal((await focused(page)).id, 'music-up');
    await page.keyboard.press('Enter');
    await waitFor(async () => (await volume(page)) === Math.min(level + 10, MIXER_MAX_VOLUME), 'Enter on +');
    await page.keyboard.down('Shift');
    for (let i = 0; i < 5; i++) await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal((await focused(page)).id, 'canvas');
    // The game's keys play while it has the focus.
    const cursor = await read(page, () => Module.brivet.cursor());
    const key = cursor.col > 0 ? 'ArrowLeft' : 'ArrowRight';
    await page.keyboard.press(key);
    await cursorReaches(page, { ...cursor, col: cursor.col + (cursor.col > 0 ? -1 : 1) }, key);
    // Q mutes and unmutes, as the Sound control does, wherever the focus is.
    const sound = () => read(page, () => document.getElementById('sound').getAttribute('aria-pressed'));
    await page.keyboard.press('q');
    assert.equal(await sound(), 'false', 'Q mutes');
    assert.equal(await read(page, () => localStorage.getItem('brivet-sound')), 'off');
    await page.keyboard.press('Tab');
    await page.keyboard.press('q');
    assert.equal(await sound(), 'true', 'Q unmutes');
    assert.equal(await phase(page), PHASE.running, 'Q is not a key of the game');
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe('the music level', { timeout: patient(240000) }, () => {
  // Each level is reached by the volume keys from the start's; Off then On
  // brings it back exactly, or, where the keys cannot reach it from
  // nothing, the nearest they can (the lower of two as near).
  const LEVELS = [
    ['the start level', [], MUSIC_START_VOLUME - 4],
    ['one step up, as near 70 as 78', ['Equal'], MUSIC_START_VOLUME + 6],
    ['a whole step', ['Equal', 'Equal', 'Equal', 'Equal', 'Equal', 'Equal', 'Equal'], MIXER_MAX_VOLUME],
    ['the top, then five steps down', [...Array(7).fill('Equal'), ...Array(5).fill('Minus')], 78],
    ['the top, then twelve steps down', [...Array(7).fill('Equal'), ...Array(12).fill('Minus')], 8],
    ['124, as near 120 as the top', Array(6).fill('Equal'), 120],
    ['down to nothing and three steps up', [...Array(7).fill('Minus'), 'Equal', 'Equal', 'Equal'], 30],
  ];
  test('Off then On brings each level back, and a reload keeps it', async () => {
    // A device of its own: a game an earlier test's tab kept as it closed,
    // with its music's level, may reach the storage after this tab began,
    // and a reload would take it back.
    const device = await session.browser.createBrowserContext();
    const { page, problems } = await openGame(device, session.server.url, DESKTOP);
    for (const [what, keys, back] of LEVELS) {
      // Each from the start level, kept nowhere.
      await read(page, () => localStorage.removeItem('brivet-music'));
      await page.reload({ waitUntil: 'load' });
      await waitForFirstFrame(page, problems, 'the reload');
      await waitFor(async () => (await volume(page)) === MUSIC_START_VOLUME, `${what}: the start level`)
        .catch(async (error) => {
          assert.fail(`${error.message}: at ${await volume(page)}, kept ` +
            `${await read(page, () => localStorage.getItem('brivet-music'))}`);
        });
      for (const key of keys) {
        const before = await volume(page);
        await page.keyboard.press(key);
        await waitFor(async () => (await volume(page)) !== before, `${what}: ${key}`);
      }
      const level = await volume(page);
      await page.click('#music-off');
      await waitFor(async () => (await volume(page)) === 0, `${what}: Off`);
      await page.click('#music-off');
      await waitFor(async () => (await read(page, () => document.getElementById('music-off').textContent)) === 'Off',
        `${what}: On`);
      // The keys step once a frame, each heard at the game's next turn.
      const kept = () => read(page, () => localStorage.getItem('brivet-music'));
      await waitFor(async () => (await volume(page)) === back && (await kept()) === String(back),
        `${what}: back at ${back} from ${level}`).catch(async (error) => {
        assert.fail(`${error.message}: at ${await volume(page)}, kept ${await kept()}`);
      });
      await waitTicks(page, 10);
      assert.equal(await volume(page), back, `${what}: from ${level}, then no further`);
    }
    // The last level, kept across a reload.
    const kept = LEVELS.at(-1)[2];
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page, problems, 'the last reload');
    await waitFor(async () => (await volume(page)) === kept, `the music back at ${kept} after a reload`);
    await waitTicks(page, 10);
    assert.equal(await volume(page), kept);
    assert.equal(await read(page, () => document.getElementById('music-level').textContent),
      `${Math.round(100 * kept / MIXER_MAX_VOLUME)} %`);
    assert.deepEqual(problems, []);
    await device.close();
  });
});

// Layout shifts the page makes from its first byte to a game under way:
// recorded in the page by a PerformanceObserver that sees the buffered ones.
function recordShifts() {
  window.shifts = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (!entry.hadRecentInput) window.shifts.push(entry.value);
    }
  }).observe({ type: 'layout-shift', buffered: true });
}

describe('starting up', { timeout: patient(120000) }, () => {
  for (const [name, profile, start] of [['a phone', PHONE, 'tap'], ['a desktop', DESKTOP, 's']]) {
    test(`on ${name} the page moves less than 0.01 from its load to a game under way, and says what it is`,
      async () => {
        const { page, problems } = await openGame(session.browser, session.server.url,
          { ...profile, setUp: (tab) => tab.evaluateOnNewDocument(recordShifts) });
        if (start === 'tap') {
          const box = await read(page, () => {
            const rect = Module.canvas.getBoundingClientRect();
            return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
          });
          await page.touchscreen.tap(box.x, box.y);
        } else {
          await page.keyboard.press('s');
        }
        await untilPhase(page, PHASE.running, 'the game');
        await waitTicks(page, 25);
        const shifts = await read(page, () => window.shifts);
        const total = shifts.reduce((sum, value) => sum + value, 0);
        assert.ok(total < 0.01, `layout shifts ${shifts.join(' + ')}`);
        const head = await read(page, () => ({
          description: document.querySelector('meta[name="description"]')?.content || '',
          heading: document.querySelector('h1')?.textContent || '',
        }));
        assert.ok(head.description.length > 50, 'a description');
        assert.equal(head.heading, 'brivet');
        assert.deepEqual(problems, []);
        await page.close();
      });
  }
});
