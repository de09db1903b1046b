// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// axe-core run in the real page, on a phone and on a desktop, on the help
// picture, in play, paused and at game over (a game left alone to its end):
// no violation. The desktop asks for reduced motion: its warning does not
// pulse, nor does anything else on the page.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  patient, PHASE, PHONE, launchBrowser, openGame, read, siteAndBrowser, waitFor, waitTicks,
} from './harness.mjs';
import { startByTap, tapControl } from './fingers.mjs';

const session = siteAndBrowser();
const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const phase = (page) => read(page, () => Module.brivet.phase());

// axe's violations on the page as it is, each with the elements it found.
async function violations(page) {
  if (!(await read(page, () => typeof window.axe !== 'undefined'))) await page.addScriptTag({ content: AXE });
  return read(page, async () => {
    const result = await window.axe.run(document);
    return result.violations.map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  });
}

async function audit(browser, url, { profile, start, pause, reduce }) {
  const { page, problems } = await openGame(browser, url, {
    ...profile,
    setUp: reduce ? (tab) => tab.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }])
      : undefined,
  });
  const found = {};
  found.help = await violations(page);
  await start(page);
  await waitFor(async () => (await phase(page)) === PHASE.running, 'the game');
  await waitTicks(page, 10);
  found.play = await violations(page);
  await pause(page);
  await waitFor(async () => (await phase(page)) === PHASE.paused, 'the pause');
  found.pause = await violations(page);
  await pause(page);
  await waitFor(async () => (await phase(page)) === PHASE.running, 'the game again');
  // Left alone, the well fills up; the warning shows on the way.
  let warned = false;
  const moving = [];
  await waitFor(async () => {
    const now = await read(page, () => ({
      phase: Module.brivet.phase(),
      warning: document.getElementById('well').classList.contains('warning'),
      animations: document.getAnimations().filter((animation) => animation.playState === 'running')
        .map((animation) => animation.animationName || animation.constructor.name),
    }));
    if (now.warning) warned = true;
    moving.push(...now.animations);
    return now.phase === PHASE.over;
  }, 'game over', 200000, 100);
  await waitFor(() => read(page, () => !document.getElementById('over-card').hidden), 'the card');
  found.over = await violations(page);
  assert.deepEqual(problems, []);
  await page.close();
  return { found, warned, moving };
}

describe('axe-core', { timeout: patient(300000) }, () => {
  test('no violation on a phone and a desktop in help, play, pause and game over; with reduced motion ' +
    'nothing moves', async () => {
    const other = await launchBrowser();
    try {
      const [phone, desktop] = await Promise.all([
        audit(session.browser, session.server.url, {
          profile: PHONE, start: (page) => startByTap(page), pause: (page) => tapControl(page, 'pause'),
        }),
        audit(other, session.server.url, {
          profile: { width: 1366, height: 768 }, reduce: true,
          start: (page) => page.keyboard.press('s'), pause: (page) => page.keyboard.press('p'),
        }),
      ]);
      for (const [name, result] of [['phone', phone], ['desktop', desktop]]) {
        assert.deepEqual(result.found, { help: [], play: [], pause: [], over: [] }, name);
      }
      assert.ok(desktop.warned, 'the desktop game warned before its end');
      assert.deepEqual(desktop.moving, [], 'animations with reduced motion');
      assert.ok(phone.moving.length > 0, 'the warning pulses where motion is not reduced');
    } finally {
      await other.close();
    }
  });
});
