// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The page on every screen: the picture as large as the room the controls
// leave, the controls whole and on screen (thumb-sized under a finger), and
// nothing moving when the phase changes. The tab keeps the game's name.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  patient, CELL, HEIGHT, PHASE, PHONE, WIDTH, middleOf, openGame, read, siteAndBrowser, waitFor,
  waitTicks,
} from './harness.mjs';

const session = siteAndBrowser();

const TOUCH = { isMobile: true, hasTouch: true };
const SCREENS = [
  ['a phone upright', PHONE],
  ['a larger phone upright', { width: 412, height: 915, deviceScaleFactor: 2.6, ...TOUCH }],
  ['a phone on its side', { width: 844, height: 390, deviceScaleFactor: 3, ...TOUCH }],
  ['a tablet', { width: 768, height: 1024, deviceScaleFactor: 2, ...TOUCH }],
];
for (const [name, width, height] of [['a laptop', 1366, 768], ['a desktop', 1920, 1080],
  ['a 4K screen', 3840, 2160]]) {
  for (const deviceScaleFactor of [1, 2]) {
    SCREENS.push([`${name} at ${deviceScaleFactor} screen pixels to one`,
      { width, height, deviceScaleFactor }]);
  }
}

const FINGER = 44;
const LEAST_FILL = 0.8;
// Under a finger the picture takes all the room but the page's margins
// (4 px each side, 8 px beside the panel).
const TOUCH_FILL = 0.97;
// The page's print on a screen this tall (CSS px) is at least this large:
// no desktop's 13 px on a 4K screen.
const PRINT = [[2160, 26], [1080, 13], [0, 13]];

// Where the picture, the panel and each control lie, and whether a
// control's label overflows it.
const layout = (page) => read(page, () => {
  const box = (element) => {
    const rect = element.getBoundingClientRect();
    return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom,
      width: rect.width, height: rect.height };
  };
  return {
    picture: box(Module.canvas),
    panel: box(document.getElementById('panel')),
    status: box(document.getElementById('status-box')),
    controls: [...document.querySelectorAll('#controls button')].filter((button) => !button.hidden)
      .map((button) => ({
      id: button.id, ...box(button),
      overflows: button.scrollWidth > button.clientWidth || button.scrollHeight > button.clientHeight,
    })),
    viewport: { width: window.innerWidth, height: window.innerHeight },
    print: parseFloat(getComputedStyle(document.getElementById('status')).fontSize),
    turn: !document.getElementById('turn').hidden,
  };
});

function expectOnScreen(rect, viewport, what) {
  assert.ok(rect.width > 0 && rect.height > 0, `${what} shows`);
  assert.ok(rect.left >= 0 && rect.top >= 0 && rect.right <= viewport.width + 0.5 &&
    rect.bottom <= viewport.height + 0.5, `${what} lies on screen: ${JSON.stringify(rect)}`);
}

describe('screens', { timeout: patient(300000) }, () => {
  for (const [name, device] of SCREENS) {
    test(`${name} (${device.width} x ${device.height}): the picture fills the room, ` +
      'the controls are whole, nothing moves', async () => {
      const { page, problems } = await openGame(session.browser, session.server.url, device);
      const first = await layout(page);
      const { picture, panel, viewport } = first;
      expectOnScreen(picture, viewport, 'the picture');
      expectOnScreen(panel, viewport, 'the panel');
      assert.ok(Math.abs(picture.width / picture.height - WIDTH / HEIGHT) < 0.005,
        `the picture keeps its shape: ${picture.width} x ${picture.height}`);
      for (const control of first.controls) {
        expectOnScreen(control, viewport, control.id);
        assert.equal(control.overflows, false, `${control.id}'s label fits it`);
        if (device.hasTouch) {
          assert.ok(control.width >= FINGER && control.height >= FINGER,
            `${control.id} is ${control.width} x ${control.height} under a finger`);
        }
      }
      // The panel lies below the picture or beside it; the picture fills the
      // rest of the screen one way or the other.
      const below = panel.top >= picture.bottom - 0.5;
      assert.ok(below || panel.left >= picture.right - 0.5, 'the panel clear of the picture');
      const room = below ? { width: viewport.width, height: viewport.height - panel.height }
        : { width: viewport.width - panel.width, height: viewport.height };
      const fill = Math.max(picture.width / room.width, picture.height / room.height);
      const cell = CELL * picture.width / WIDTH;
      console.log(`${name}: ${picture.width.toFixed(1)} x ${picture.height.toFixed(1)}, ` +
        `a cell ${cell.toFixed(1)} CSS px, panel ${below ? 'below' : 'beside'}, ` +
        `${(fill * 100).toFixed(1)} % of the room, print ${first.print} px`);
      assert.ok(fill >= (device.hasTouch ? TOUCH_FILL : LEAST_FILL),
        `the picture fills ${(fill * 100).toFixed(1)} % of the room`);
      const least = PRINT.find(([tall]) => viewport.height >= tall)[1];
      assert.ok(first.print >= least, `print of ${first.print} px on a screen ${viewport.height} px tall`);
      // Only a phone on its side asks to be turned upright.
      assert.equal(first.turn, !!device.hasTouch && viewport.width > viewport.height,
        'the suggestion to turn the phone');

      // The phases a control reaches, and the texts of the end of a game and
      // of a stop, said as the program would say them.
      const press = async (id) => {
        const { x, y } = await middleOf(page, id);
        if (device.hasTouch) await page.touchscreen.tap(x, y);
        else await page.mouse.click(x, y);
      };
      const states = [
        ['running', () => press('new-game'), PHASE.running],
        ['paused', () => press('pause'), PHASE.paused],
        ['running again', () => press('pause'), PHASE.running],
        ['over', () => read(page, (over) => Module.onPhase(over), PHASE.over), PHASE.running],
        ['stopped', () => read(page, () => Module.onQuit()), PHASE.running],
      ];
      for (const [state, reach, phase] of states) {
        const text = await read(page, () => document.getElementById('status').textContent);
        await reach();
        await waitFor(async () => (await read(page, () => Module.brivet.phase())) === phase &&
          (await read(page, () => document.getElementById('status').textContent)) !== text,
        `the page ${state}`, 5000);
        await waitTicks(page, 2);
        const now = await layout(page);
        assert.deepEqual(now.picture, picture, `the picture ${state}`);
        assert.deepEqual(now.status, first.status, `the status line ${state}`);
      }
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});

describe('the tab', { timeout: patient(60000) }, () => {
  test('keeps the name brivet while the program gives its window a caption', async () => {
    const { page, problems } = await openGame(session.browser, session.server.url);
    await waitTicks(page, 3);
    assert.deepEqual(await read(page, () => [document.title, Module.windowCaption]), ['brivet', 'Game']);
    assert.deepEqual(problems, []);
    await page.close();
  });
});
