// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The sound in a tab: silent until the player's first key press or click
// (a browser allows nothing before), then the music and the effects play,
// and the volume keys set the music as on the desktop.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  patient, MIXER_MAX_VOLUME, MUSIC_START_VOLUME as START, MUSIC_VOLUME_STEP as STEP, siteAndBrowser, openGame,
  read, waitFor,
} from './harness.mjs';

const session = siteAndBrowser();

const audio = (page) => read(page, () => Module.brivet.audio());

// The audio clock runs, and runs on, with the music's source started on it.
async function expectSoundPlaying(page) {
  const first = await waitFor(async () => {
    const now = await audio(page);
    return now.context === 'running' && now.music ? now : null;
  }, 'the sound to start', 10000);
  const later = await waitFor(async () => {
    const now = await audio(page);
    return now.time >= first.time + 0.2 ? now : null;
  }, 'the audio clock to run', 10000);
  assert.equal(later.context, 'running');
  assert.equal(later.music, true);
}

const FIRST_GESTURES = [
  ['the S key', (page) => page.keyboard.press('s')],
  ['a click', async (page) => {
    const box = await read(page, () => {
      const rect = Module.canvas.getBoundingClientRect();
      return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
    });
    await page.mouse.click(box.x, box.y);
  }],
];

describe('sound', { timeout: patient(90000) }, () => {
  for (const [gesture, make] of FIRST_GESTURES) {
    test(`nothing plays before the first gesture; ${gesture} starts the music`, async () => {
      const { page, problems } = await openGame(session.browser, session.server.url);
      await new Promise((resolve) => setTimeout(resolve, 300));
      const silent = await audio(page);
      assert.equal(silent.context, 'suspended');
      await make(page);
      await expectSoundPlaying(page);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }

  test('a new game plays its start sound', async () => {
    const { page, problems } = await openGame(session.browser, session.server.url);
    await page.keyboard.press('s');
    await expectSoundPlaying(page);
    await page.keyboard.press('s');
    await waitFor(async () => (await audio(page)).channelsPlaying >= 1, 'an effect playing', 5000);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('minus, equals and m set the music volume as on the desktop', async () => {
    const { page, problems } = await openGame(session.browser, session.server.url);
    const volume = async () => Math.round((await audio(page)).musicVolume * MIXER_MAX_VOLUME);
    assert.equal(await volume(), START);
    // The keys of the main block; the keypad's minus is no volume key, as on the desktop.
    const steps = [
      ['Minus', START - STEP], ['Minus', START - 2 * STEP], ['Equal', START - STEP], ['KeyM', 0],
      ['Equal', STEP], ['Minus', 0], ['NumpadSubtract', 0], ['Equal', STEP],
    ];
    for (const [key, expected] of steps) {
      await page.keyboard.press(key);
      // The volume can be 0, so it is waited for as a true value.
      const reached = await waitFor(async () => ((await volume()) === expected ? [expected] : null),
        `volume ${expected} after ${key}`, 5000).then(([value]) => value, volume);
      assert.equal(reached, expected, `after ${key}`);
    }
    assert.deepEqual(problems, []);
    await page.close();
  });
});
