// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the page adds around the game on a phone: a game left for another
// tab pauses and waits for the player; New game in a game asks for a second
// tap; Pause and Quake are off when they can do nothing; the music's level
// shows and Off brings it back; Sound silences everything the page plays;
// Vibration off means no buzz; the settings are kept on the device.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  MIXER_MAX_VOLUME, patient, PHASE, PHONE, openGame, read, siteAndBrowser, waitFor, waitForFirstFrame,
  waitTicks,
} from './harness.mjs';
import { countBuzzes, phase, startByTap, tapControl } from './fingers.mjs';

const session = siteAndBrowser();

// What reaches the speakers, heard by an analyser beside each audio
// context's own output.
function listen() {
  window.heard = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      connect.call(this, analyser);
      window.heard.push(analyser);
    }
    return connect.call(this, target, ...rest);
  };
  // The loudest sample reaching the speakers over `ms` of the audio's own
  // time from now. An analyser holds the last fftSize samples it was given,
  // so a sample counts only once all of those were played after the call:
  // what was on its way before is not heard again, however far the audio's
  // clock lags the page's on a busy machine. Gives up after `waitMs` of the
  // page's time for a context that does not run.
  window.loudest = (ms, waitMs = 20 * ms) => new Promise((resolve) => {
    let peak = 0;
    const from = window.heard.map((analyser) => analyser.context.currentTime +
      analyser.fftSize / analyser.context.sampleRate);
    const givenUp = performance.now() + waitMs;
    (function sample() {
      let done = true;
      window.heard.forEach((analyser, i) => {
        const now = analyser.context.currentTime;
        if (now < from[i] + ms / 1000) done = false;
        if (now < from[i]) return;
        const data = new Float32Array(analyser.fftSize);
        analyser.getFloatTimeDomainData(data);
        for (const value of data) peak = Math.max(peak, Math.abs(value));
      });
      if (!done && performance.now() < givenUp) setTimeout(sample, 10);
      else resolve(peak);
    })();
  });
}

// The buzzes and what reaches the speakers.
const openPhone = () => openGame(session.browser, session.server.url, { ...PHONE, setUp: async (page) => {
  await page.evaluateOnNewDocument(countBuzzes);
  await page.evaluateOnNewDocument(listen);
} });
const untilPhase = (page, wanted, what) => waitFor(async () => (await phase(page)) === wanted, what, 5000);

const buttons = (page) => read(page, () => Object.fromEntries(
  [...document.querySelectorAll('#controls button')].map((b) => [b.id, {
    disabled: b.disabled, text: b.textContent, pressed: b.getAttribute('aria-pressed') }])));

describe('leaving the page', { timeout: patient(60000) }, () => {
  test('a running game pauses when the page is hidden and stays paused on return; ' +
    'one the player paused is never resumed', async () => {
    const { page, problems } = await openPhone();
    await startByTap(page);
    const away = async () => {
      const other = await session.browser.newPage();
      await other.bringToFront();
      await waitFor(() => read(page, () => document.hidden), 'the page hidden');
      await new Promise((resolve) => setTimeout(resolve, 500));
      await page.bringToFront();
      await other.close();
      await waitFor(async () => !(await read(page, () => document.hidden)), 'the page shown');
      await waitTicks(page, 10);
    };
    await away();
    assert.equal(await phase(page), PHASE.paused, 'paused after the page came back');
    const ticks = await read(page, () => Module.brivet.gameTicks());
    await waitTicks(page, 10);
    assert.equal(await read(page, () => Module.brivet.gameTicks()), ticks, 'the paused game stands');
    // Paused by the player's own hand, then left and come back to.
    await tapControl(page, 'pause');
    await untilPhase(page, PHASE.running, 'Resume to go on');
    await tapControl(page, 'pause');
    await untilPhase(page, PHASE.paused, 'Pause');
    await away();
    assert.equal(await phase(page), PHASE.paused, 'still paused, not resumed');
    await tapControl(page, 'pause');
    await untilPhase(page, PHASE.running, 'the player resumes');
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe('the controls on a phone', { timeout: patient(90000) }, () => {
  test('New game in a game needs a second tap; Pause and Quake are off when they can do nothing',
    async () => {
      const { page, problems } = await openPhone();
      let now = await buttons(page);
      assert.deepEqual([now.pause.disabled, now.quake.disabled, now['new-game'].disabled],
        [true, true, false], 'in help');
      await startByTap(page);
      await waitTicks(page, 20);
      now = await buttons(page);
      assert.deepEqual([now.pause.disabled, now.quake.disabled], [false, false], 'in a game');
      const ticks = await read(page, () => Module.brivet.gameTicks());
      await tapControl(page, 'new-game');
      await waitTicks(page, 10);
      assert.ok(await read(page, () => Module.brivet.gameTicks()) > ticks, 'one tap starts no new game');
      assert.equal((await buttons(page))['new-game'].text, 'Tap to confirm');
      await tapControl(page, 'new-game');
      await waitFor(async () => (await read(page, () => Module.brivet.gameTicks())) < ticks,
        'the second tap to start a new game', 5000);
      assert.equal((await buttons(page))['new-game'].text, 'New game');
      // Left alone, the question goes away and the next tap asks again.
      await tapControl(page, 'new-game');
      await waitFor(async () => (await buttons(page))['new-game'].text === 'New game',
        'the question to go', 6000, 100);
      const later = await read(page, () => Module.brivet.gameTicks());
      await tapControl(page, 'new-game');
      await waitTicks(page, 5);
      assert.ok(await read(page, () => Module.brivet.gameTicks()) > later, 'a first tap again');
      await waitFor(async () => (await buttons(page))['new-game'].text === 'New game',
        'the question to go', 6000, 100);
      // Quake once, then off; off while paused too.
      await tapControl(page, 'quake');
      await waitFor(async () => (await buttons(page)).quake.disabled, 'Quake off after its use', 5000);
      assert.equal(await read(page, () => Module.brivet.quake().ready), 0);
      await tapControl(page, 'pause');
      await untilPhase(page, PHASE.paused, 'paused');
      assert.equal((await buttons(page)).quake.disabled, true, 'Quake while paused');
      // While paused New game still asks.
      await tapControl(page, 'new-game');
      await waitTicks(page, 5);
      assert.equal(await phase(page), PHASE.paused);
      await tapControl(page, 'new-game');
      await untilPhase(page, PHASE.running, 'the second tap starts over');
      assert.equal((await buttons(page)).quake.disabled, false, 'a new game has its quake');
      assert.deepEqual(problems, []);
      await page.close();
    });

  test('the music level shows; Off, tapped again, brings it back', async () => {
    const { page, problems } = await openPhone();
    await startByTap(page);
    const level = () => read(page, (most) => ({
      volume: Math.round(Module.brivet.audio().musicVolume * most),
      shown: document.getElementById('music-level').textContent,
    }), MIXER_MAX_VOLUME);
    const start = await level();
    assert.equal(start.shown, `${Math.round(100 * start.volume / MIXER_MAX_VOLUME)} %`);
    const steps = [['music-up', (v) => v > start.volume], ['music-up', (v) => v > start.volume + 10],
      ['music-down', (v) => v > start.volume && v < start.volume + 20]];
    for (const [id, expected] of steps) {
      await tapControl(page, id);
      await waitFor(async () => expected((await level()).volume), `${id}`, 5000);
    }
    const before = await level();
    await tapControl(page, 'music-off');
    await waitFor(async () => (await level()).volume === 0, 'Off to silence the music', 5000);
    await waitFor(async () => (await buttons(page))['music-off'].text === 'On' &&
      (await level()).shown === '0 %', 'Off to read On, the level 0 %', 5000);
    await tapControl(page, 'music-off');
    // The volume keys step by 10 from nothing: back to the level, or the
    // nearest step below it.
    const back = await waitFor(async () => {
      const now = await level();
      return now.volume > 0 && (await buttons(page))['music-off'].text === 'Off' ? now : null;
    }, 'the music back', 10000);
    await waitTicks(page, 10);
    const settled = await level();
    assert.ok(settled.volume <= before.volume && settled.volume > before.volume - 10,
      `back to ${settled.volume} from ${before.volume}`);
    assert.ok(back.volume > 0);
    assert.equal(settled.shown, `${Math.round(100 * settled.volume / MIXER_MAX_VOLUME)} %`);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('Sound silences everything the page plays, and brings it back, remembered', async () => {
    const { page, problems } = await openPhone();
    await startByTap(page);
    await waitFor(async () => (await read(page, () => Module.brivet.audio())).music,
      'the music to play', 10000);
    const loud = await read(page, () => window.loudest(600));
    assert.ok(loud > 0.001, `the music is heard: ${loud}`);
    await tapControl(page, 'sound');
    assert.equal((await buttons(page)).sound.pressed, 'false');
    // The game plays on, music, sounds and all, unheard.
    await tapControl(page, 'quake');
    const muted = await read(page, () => window.loudest(800));
    const audio = await read(page, () => Module.brivet.audio());
    assert.equal(muted, 0, 'nothing reaches the speakers');
    assert.equal(audio.music, true, 'the music still plays, unheard');
    // Kept on the device: silent after a reload too.
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page, problems, 'the reload');
    assert.equal((await buttons(page)).sound.pressed, 'false');
    // The game left comes back paused: Resume plays on.
    await waitFor(async () => (await phase(page)) === PHASE.paused, 'the game left back, paused');
    await tapControl(page, 'pause');
    await waitFor(async () => (await phase(page)) === PHASE.running, 'the game resumed');
    await waitFor(async () => (await read(page, () => Module.brivet.audio())).music, 'the music', 10000);
    assert.equal(await read(page, () => window.loudest(600)), 0, 'silent after the reload');
    await tapControl(page, 'sound');
    assert.ok(await read(page, () => window.loudest(600)) > 0.001, 'heard again');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('Vibration off means no buzz, remembered', async () => {
    const { page, problems } = await openPhone();
    await startByTap(page);
    await waitTicks(page, 5);
    await tapControl(page, 'vibration');
    assert.equal((await buttons(page)).vibration.pressed, 'false');
    const before = await read(page, () => window.buzzes.filter((p) => p !== 0 && p.length !== 0).length);
    await tapControl(page, 'quake');
    await waitFor(async () => (await read(page, () => Module.brivet.shake())) > 0, 'the quake', 5000);
    await waitTicks(page, 30);
    assert.equal(await read(page, () => window.buzzes.filter((p) => p !== 0).length), before,
      'no buzz once off');
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page, problems, 'the reload');
    assert.equal((await buttons(page)).vibration.pressed, 'false');
    // Beside the game left and the best it may have made, the settings this
    // file's tests changed (the music's level, the sound, the buzz).
    assert.deepEqual(await read(page, () => Object.keys(localStorage)
      .filter((key) => key !== 'brivet-game' && key !== 'brivet-best').sort()),
    ['brivet-music', 'brivet-sound', 'brivet-vibration']);
    assert.deepEqual(problems, []);
    await page.close();
  });
});
