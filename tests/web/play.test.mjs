// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Playing in the tab: S deals a board, the keys and the pointer move the
// cursor and swap, P pauses with its banner, Escape ends the game and the
// page says so.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  patient, BOTTOM, CELL, COLS, PAUSED_AT, PHASE, ROWS, SPRITES, cursorReaches, dealQuietPair,
  decodeDataPicture, expectSwapped, siteAndBrowser, openGame, read, snapshot, spriteShows, waitFor,
  pictureBox, waitTicks,
} from './harness.mjs';

const session = siteAndBrowser();

async function newGame(options) {
  const game = await openGame(session.browser, session.server.url, options);
  await game.page.keyboard.press('s');
  await waitFor(async () => (await read(game.page, () => Module.brivet.phase())) === PHASE.running,
    'the game to start');
  return game;
}

// Deals until a settled board has a quiet pair.
async function gameWithQuietPair(options) {
  const game = await newGame(options);
  const pair = await dealQuietPair(game.page, () => game.page.keyboard.press('s'));
  return { ...game, pair };
}

describe('a game', { timeout: patient(120000) }, () => {
  test('S deals a board that the frame shows block for block', async () => {
    const { page, problems } = await newGame();
    const sheet = await decodeDataPicture(page, 'img/game.png');
    await waitTicks(page, 2);
    const frame = await snapshot(page);
    assert.equal(frame.phase, PHASE.running);
    let blocks = 0;
    const unseen = [];
    for (let col = 0; col < COLS; col++) {
      // Row 0 carries the score; the cursor's two cells are translucent over theirs.
      for (let row = 1; row < ROWS; row++) {
        const cell = frame.board[col][row];
        const underCursor = row === frame.cursor.row &&
          (col === frame.cursor.col || col === frame.cursor.col + 1);
        if (cell.color === 0 || cell.burst !== 0 || underCursor) continue;
        blocks++;
        const seen = spriteShows(frame.pixels, sheet, SPRITES.block(cell.color), col * CELL, row * CELL);
        if (seen.shown < seen.opaque) unseen.push(`${col},${row}`);
      }
    }
    assert.ok(blocks >= 10, `only ${blocks} blocks dealt`);
    // A flying bonus figure may hide a few cells.
    assert.ok(unseen.length <= 4, `blocks not shown at ${unseen.join(' ')} of ${blocks}`);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('arrows and h j k l move the cursor one cell each', async () => {
    const { page, problems } = await newGame();
    const moves = [
      ['ArrowUp', 0, -1], ['ArrowDown', 0, 1], ['ArrowLeft', -1, 0], ['ArrowRight', 1, 0],
      ['k', 0, -1], ['j', 0, 1], ['h', -1, 0], ['l', 1, 0],
    ];
    for (const [key, dcol, drow] of moves) {
      const before = await read(page, () => Module.brivet.cursor());
      await page.keyboard.press(key);
      await cursorReaches(page, { col: before.col + dcol, row: before.row + drow }, key);
    }
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('the arrows bring the cursor to a pair and Space swaps it', async () => {
    const { page, problems, pair } = await gameWithQuietPair();
    const cursor = await read(page, () => Module.brivet.cursor());
    const keys = [];
    for (let c = cursor.col; c < pair.col; c++) keys.push('ArrowRight');
    for (let c = cursor.col; c > pair.col; c--) keys.push('ArrowLeft');
    for (let r = cursor.row; r < pair.row; r++) keys.push('ArrowDown');
    for (const key of keys) await page.keyboard.press(key);
    await cursorReaches(page, pair, 'the cursor on the pair');
    const before = (await snapshot(page)).board;
    await page.keyboard.press('Space');
    await expectSwapped(page, pair, before);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('a click swaps the pair under the pointer, in a window twice the size', async () => {
    const { page, problems, pair } = await gameWithQuietPair({ width: 500, height: 1200 });
    const box = await pictureBox(page);
    assert.equal(box.scale, 2);
    // The middle of the pair, where the cursor's two cells meet.
    const x = box.left + (pair.col + 1) * CELL * box.scale;
    const y = box.top + (pair.row + 0.5) * CELL * box.scale;
    await page.mouse.move(x, y);
    await cursorReaches(page, pair, 'the cursor under the pointer');
    const before = (await snapshot(page)).board;
    await page.mouse.click(x, y);
    await expectSwapped(page, pair, before);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('P shows the paused banner over an empty well, and P again goes on', async () => {
    const { page, problems } = await newGame();
    const sheet = await decodeDataPicture(page, 'img/game.png');
    await page.keyboard.press('p');
    await waitTicks(page, 2);
    // A bonus figure from a run of the deal may still fly over the banner
    // for a second or so; then the banner shows whole.
    let banner;
    const frame = await waitFor(async () => {
      const shot = await snapshot(page);
      banner = spriteShows(shot.pixels, sheet, SPRITES.paused, PAUSED_AT.x, PAUSED_AT.y);
      return banner.opaque > 0 && banner.shown === banner.opaque ? shot : null;
    }, 'the paused banner', 5000).catch(() => null);
    assert.ok(frame, `the paused banner: ${banner.shown} of its ${banner.opaque} pixels shown`);
    assert.equal(frame.phase, PHASE.paused);
    // No block shows while paused.
    for (let col = 0; col < COLS; col++) {
      const cell = frame.board[col][BOTTOM];
      if (cell.color === 0) continue;
      const seen = spriteShows(frame.pixels, sheet, SPRITES.block(cell.color), col * CELL, BOTTOM * CELL);
      assert.ok(seen.shown < seen.opaque / 2, `a block shows at ${col},${BOTTOM}`);
    }
    assert.match(await read(page, () => document.getElementById('status').textContent), /Paused/);
    await page.keyboard.press('p');
    await waitFor(async () => (await read(page, () => Module.brivet.phase())) === PHASE.running,
      'the game to go on');
    assert.deepEqual(problems, []);
    await page.close();
  });

  // The page looks at the game every animation frame; a write there, even of
  // the same words, costs a style, layout and paint each frame.
  test('on the help picture and in a paused game the page writes nothing, frame after frame', async () => {
    const { page, problems } = await openGame(session.browser, session.server.url);
    const quietOver = async (ticks) => {
      await read(page, () => {
        window.written = [];
        window.watcher?.disconnect();
        window.watcher = new MutationObserver((records) => {
          for (const record of records) {
            window.written.push(`${record.type} ${record.target.id || record.target.parentNode?.id || ''}` +
              ` ${record.attributeName || ''}`);
          }
        });
        window.watcher.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
      });
      await waitTicks(page, ticks);
      return read(page, () => window.written);
    };
    assert.deepEqual(await quietOver(50), [], 'written on the help picture');
    await page.keyboard.press('s');
    await waitFor(async () => (await read(page, () => Module.brivet.phase())) === PHASE.running, 'the game');
    await page.keyboard.press('p');
    await waitFor(async () => (await read(page, () => Module.brivet.phase())) === PHASE.paused, 'the pause');
    await waitTicks(page, 2);
    assert.deepEqual(await quietOver(50), [], 'written in the paused game');
    assert.deepEqual(problems, []);
    await page.close();
  });

  // A sound ends only as the audio plays it: with the audio held (a phone
  // busy elsewhere, a test clock faster than the speakers) every channel
  // stays taken. The desktop's mixer then skips a sound without a word.
  test('a sound with no free channel is skipped, and the game plays on', async () => {
    const holdAudio = () => {
      const Playing = window.AudioContext;
      window.AudioContext = class extends Playing {
        constructor(...options) {
          super(...options);
          super.suspend();
        }

        resume() { return Promise.resolve(); }
      };
    };
    const { page, problems } = await newGame({ setUp: (tab) => tab.evaluateOnNewDocument(holdAudio) });
    const said = [];
    page.on('console', (message) => said.push(message.text()));
    const noChannel = () => said.some((line) => /channels in use/.test(line));
    // Each new game plays its start sound; the mixer has fewer channels.
    for (let i = 0; i < 100 && !noChannel(); i++) await page.keyboard.press('s');
    assert.ok(noChannel(), `every sound found a channel: ${said.join('; ') || 'nothing said'}`);
    await waitTicks(page, 3);
    assert.equal(await read(page, () => Module.brivet.phase()), PHASE.running);
    assert.equal(await read(page, () => document.getElementById('again').hidden), true, 'the page stopped');
    assert.doesNotMatch(await read(page, () => document.getElementById('status').textContent), /stopped/);
    const cursor = await read(page, () => Module.brivet.cursor());
    await page.keyboard.press(cursor.col > 0 ? 'ArrowLeft' : 'ArrowRight');
    await cursorReaches(page, { ...cursor, col: cursor.col > 0 ? cursor.col - 1 : cursor.col + 1 },
      'the cursor to move');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('Escape ends the game: no more ticks, no music, and the page says why', async () => {
    const { page, problems } = await newGame();
    await page.keyboard.press('Escape');
    const status = await waitFor(async () => {
      const text = await read(page, () => document.getElementById('status').textContent);
      return /ended the game/.test(text) ? text : null;
    }, 'the page to say the game ended');
    assert.match(status, /Reload the page to play again/);
    const stopped = await read(page, () => Module.brivet.ticks());
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await read(page, () => Module.brivet.ticks()), stopped);
    assert.equal((await read(page, () => Module.brivet.audio())).music, false);
    assert.deepEqual(problems, []);
    await page.close();
  });
});
