// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The page as a player first meets it: it loads cleanly, shows the help
// picture, fills the window by a whole factor with sharp pixels, and the
// pointer lands on the cell under it at every size.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  cpSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  patient, CELL, HEIGHT, PHASE, SITE_DIR, TOLERANCE, WIDTH, decodeDataPicture, siteAndBrowser, openGame,
  read, snapshot, startServer, waitFor, waitTicks,
} from './harness.mjs';

const session = siteAndBrowser();

describe('loading', { timeout: patient(90000) }, () => {
  test('the first frame is the help picture, with no console error on the way', async () => {
    const { page, problems } = await openGame(session.browser, session.server.url);
    const frame = await snapshot(page);
    const help = await decodeDataPicture(page, 'img/help.png');
    assert.equal(frame.phase, PHASE.help);
    assert.deepEqual([help.width, help.height], [WIDTH, HEIGHT]);
    let worst = 0;
    for (let i = 0; i < frame.pixels.length; i++) {
      if (i % 4 === 3) continue;
      worst = Math.max(worst, Math.abs(frame.pixels[i] - help.pixels[i]));
    }
    assert.ok(worst <= TOLERANCE, `a channel differs from the help picture by ${worst}`);
    // The loop goes on ticking on the help screen, and nothing went wrong.
    await waitTicks(page, 5);
    assert.deepEqual(problems, []);
    const status = await read(page, () => document.getElementById('status').textContent);
    assert.match(status, /Press S to start/);
    // Keys go to the game without a click on it first.
    assert.equal(await read(page, () => document.activeElement === Module.canvas), true);
    await page.close();
  });
});

const BUDGET_BYTES = 3 * 1024 * 1024;

describe('publishing', { timeout: patient(90000) }, () => {
  test('the folder holds the page and what it loads, and nothing else, under 3 MB', () => {
    // The compressed copies beside them are the same files to a browser.
    const files = readdirSync(SITE_DIR).filter((name) => !/\.(br|gz)$/.test(name)).sort();
    assert.deepEqual(files, [
      'brivet.data', 'brivet.js', 'brivet.wasm', 'card.js', 'controls.js', 'gestures.js', 'icon-192.png',
      'icon-512.png', 'icon.png', 'index.html', 'keys.js', 'layout.js', 'loader.js', 'manifest.webmanifest',
      'numbers.js', 'page.css', 'page.js', 'pictures.js', 'sound.js', 'speech.js', 'start.js', 'status.js',
      'storage.js', 'sw.js',
      'track-01.mp3', 'warning.js',
    ]);
    const bytes = files.reduce((sum, file) => sum + statSync(path.join(SITE_DIR, file)).size, 0);
    console.log(`build/web: ${bytes} bytes`);
    assert.ok(bytes < BUDGET_BYTES, `${bytes} bytes`);
  });

  test('a copy of the folder plays from a folder deep in another site', async () => {
    const site = mkdtempSync(path.join(tmpdir(), 'brivet-site-'));
    // A project's page with the game two folders down.
    writeFileSync(path.join(site, 'index.html'), '<a href="games/brivet/">Play</a>');
    cpSync(SITE_DIR, path.join(site, 'games', 'brivet'), { recursive: true });
    const elsewhere = await startServer(site);
    try {
      const { page, problems } = await openGame(session.browser, `${elsewhere.url}games/brivet/`);
      await waitTicks(page, 3);
      assert.equal(await read(page, () => Module.brivet.phase()), PHASE.help);
      assert.deepEqual(problems, []);
      await page.close();
    } finally {
      elsewhere.close();
      rmSync(site, { recursive: true, force: true });
    }
  });
});

// The whole factor and the CSS size a window of each size gets.
const WINDOWS = [
  { width: 400, height: 600, factor: 1 },
  { width: 500, height: 1200, factor: 2 },
  { width: 700, height: 1700, factor: 3 },
];

describe('scaling', { timeout: patient(120000) }, () => {
  for (const window of WINDOWS) {
    test(`a ${window.width} x ${window.height} window shows the game ${window.factor} times over, sharp`,
      async () => {
        const { page, problems } = await openGame(session.browser, session.server.url, window);
        const box = await read(page, () => {
          const rect = Module.canvas.getBoundingClientRect();
          return { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
        });
        assert.equal(box.width, WIDTH * window.factor);
        assert.equal(box.height, HEIGHT * window.factor);
        assert.ok(box.left + box.width <= window.width && box.top + box.height <= window.height,
          'the game fits the window');

        // Each game pixel is a square of factor x factor screen pixels of its
        // own colour: no blur from the scaling.
        const screenshot = (await page.screenshot({ encoding: 'base64' })).toString();
        const blurred = await read(page, async (png, left, top, factor, tolerance) => {
          const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
          const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
          const shot = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
          shot.drawImage(bitmap, 0, 0);
          const screen = shot.getImageData(0, 0, bitmap.width, bitmap.height);
          const game = Module.canvas.getContext('2d')
            .getImageData(0, 0, Module.canvas.width, Module.canvas.height);
          let wrong = 0;
          for (let y = 0; y < game.height * factor; y++) {
            for (let x = 0; x < game.width * factor; x++) {
              const from = (Math.floor(y / factor) * game.width + Math.floor(x / factor)) * 4;
              const to = ((top + y) * screen.width + left + x) * 4;
              for (let c = 0; c < 3; c++) {
                if (Math.abs(screen.data[to + c] - game.data[from + c]) > tolerance) {
                  wrong++;
                  break;
                }
              }
            }
          }
          return wrong;
        }, screenshot, Math.round(box.left), Math.round(box.top), window.factor, TOLERANCE);
        assert.equal(blurred, 0, `${blurred} screen pixels are not their game pixel's colour`);

        // The pointer over a game pixel puts the cursor where the desktop
        // game would: its left cell half a cell to the left of the pointer.
        const points = [
          { x: 0, y: 0, col: 0, row: 0 },
          { x: 47, y: 31, col: 0, row: 0 },
          { x: 48, y: 32, col: 1, row: 1 },
          { x: 2 * CELL + 10, y: 9 * CELL + 5, col: 1, row: 9 },
          { x: 3 * CELL + 16, y: 12 * CELL, col: 3, row: 12 },
          { x: WIDTH - 1, y: HEIGHT - 1, col: 4, row: 15 },
        ];
        for (const point of points) {
          await page.mouse.move(box.left + (point.x + 0.5) * window.factor,
            box.top + (point.y + 0.5) * window.factor);
          const cursor = await waitFor(async () => {
            const now = await read(page, () => Module.brivet.cursor());
            return now.col === point.col && now.row === point.row ? now : null;
          }, `the cursor at ${point.col},${point.row} for the pointer at ${point.x},${point.y}`, 5000)
            .catch(async () => read(page, () => Module.brivet.cursor()));
          assert.deepEqual(cursor, { col: point.col, row: point.row },
            `pointer at game pixel ${point.x},${point.y}`);
        }
        assert.deepEqual(problems, []);
        await page.close();
      });
  }
});
