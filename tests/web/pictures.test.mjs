// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The pictures speak the device in hand: on a touch screen the help and the
// prompt strip of the game-over screen are the touch variants, which say
// taps; with a mouse they are the desktop program's own pictures.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  patient, HEIGHT, PHASE, PHONE, PROMPT_AT, SPRITES, TOLERANCE, WIDTH, decodeDataPicture, openGame,
  read, siteAndBrowser, snapshot, waitFor,
} from './harness.mjs';

const session = siteAndBrowser();

const DESKTOP = { help: 'img/help.png', sheet: 'img/game.png' };
const TOUCH = { help: 'web/touch/help.png', sheet: 'web/touch/game.png' };
const PROFILES = [
  { name: 'a desktop with a mouse', device: {}, shows: DESKTOP, not: TOUCH },
  { name: 'a phone', device: PHONE, shows: TOUCH, not: DESKTOP },
  { name: 'a tablet', device: { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    shows: TOUCH, not: DESKTOP },
];

const close = (frame, to, picture, from) => [0, 1, 2].every(
  (c) => Math.abs(frame[to + c] - picture.pixels[from + c]) <= TOLERANCE);

// Where two pictures' opaque pixels differ inside `rect` of both (their
// words), placed at `at` in the frame: how many such pixels there are, and
// how many of them the frame shows as each picture has them.
function whereTheyDiffer(frame, shows, not, rect, at) {
  let differ = 0;
  let asShows = 0;
  let asNot = 0;
  for (let j = 0; j < rect.h; j++) {
    for (let i = 0; i < rect.w; i++) {
      const from = ((rect.y + j) * shows.width + rect.x + i) * 4;
      if (shows.pixels[from + 3] !== 255 || not.pixels[from + 3] !== 255) continue;
      if (close(shows.pixels, from, not, from)) continue;
      differ++;
      const to = ((at.y + j) * WIDTH + at.x + i) * 4;
      if (close(frame, to, shows, from)) asShows++;
      if (close(frame, to, not, from)) asNot++;
    }
  }
  return { differ, asShows, asNot };
}

// The game's own clock, which the page's loop reads, runs eight times as
// fast, so that a game left alone fills its well within seconds. The loop
// runs at most a few ticks an animation frame, each with its frame.
function fastClock(page) {
  return page.evaluateOnNewDocument(() => {
    const now = performance.now.bind(performance);
    performance.now = () => now() * 8;
  });
}

describe('the pictures of the device in hand', { timeout: patient(150000) }, () => {
  for (const profile of PROFILES) {
    test(`on ${profile.name} the help is ${profile.shows.help}`, async () => {
      const { page, problems } = await openGame(session.browser, session.server.url, profile.device);
      const frame = await snapshot(page);
      assert.equal(frame.phase, PHASE.help);
      const shows = await decodeDataPicture(page, profile.shows.help);
      const not = await decodeDataPicture(page, profile.not.help);
      let worst = 0;
      for (let i = 0; i < frame.pixels.length; i++) {
        if (i % 4 !== 3) worst = Math.max(worst, Math.abs(frame.pixels[i] - shows.pixels[i]));
      }
      assert.ok(worst <= TOLERANCE, `a channel differs from ${profile.shows.help} by ${worst}`);
      const words = whereTheyDiffer(frame.pixels, shows, not, { x: 0, y: 0, w: WIDTH, h: HEIGHT },
        { x: 0, y: 0 });
      assert.ok(words.differ >= 2000, `the two helps differ in ${words.differ} pixels only`);
      assert.equal(words.asShows, words.differ);
      assert.equal(words.asNot, 0);
      assert.deepEqual(problems, []);
      await page.close();
    });

    test(`on ${profile.name} game over shows the prompt of ${profile.shows.sheet}`, async () => {
      const { page, problems } = await openGame(session.browser, session.server.url,
        { ...profile.device, setUp: fastClock });
      await page.keyboard.press('s');
      await waitFor(async () => (await read(page, () => Module.brivet.phase())) === PHASE.over,
        'the well to fill', 100000, 200);
      const frame = await snapshot(page);
      assert.equal(frame.phase, PHASE.over);
      const shows = await decodeDataPicture(page, profile.shows.sheet);
      const not = await decodeDataPicture(page, profile.not.sheet);
      const words = whereTheyDiffer(frame.pixels, shows, not, SPRITES.prompt, PROMPT_AT);
      assert.ok(words.differ >= 200, `the two prompts differ in ${words.differ} pixels only`);
      // A bonus figure from the last runs may still fly over a few of them.
      assert.ok(words.asShows >= 0.95 * words.differ, `${words.asShows} of ${words.differ} shown`);
      assert.ok(words.asNot <= 0.05 * words.differ, `${words.asNot} of ${words.differ} as the other`);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});
