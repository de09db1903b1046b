// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The page's own script files, missing or cut short on the server, or
// missing on a host that answers every path with the page: each ends in one
// line on the page that names it and says what to do, and the game does not
// start.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync, statSync, truncateSync } from 'node:fs';
import path from 'node:path';
import {
  patient, read, siteAndBrowser, startHost, startServer, waitFor, withCopy,
} from './harness.mjs';

const session = siteAndBrowser();

const FILES = ['storage.js', 'sound.js', 'layout.js', 'status.js', 'warning.js', 'gestures.js',
  'controls.js', 'start.js', 'pictures.js'];
const COPY_AGAIN = ': copy the whole game folder to the server again, then reload the page.';
const CHANGES = [
  ['missing', (file) => rmSync(file), 'could not be loaded from the server', startServer],
  ['cut short', (file) => truncateSync(file, Math.floor(statSync(file).size / 2)), 'is incomplete or damaged',
    startServer],
  ['missing on a host that answers with the page', (file) => rmSync(file),
    "is not the game's file (the server answered with a page)", (dir) => startHost(dir, { fallback: true })],
];

describe('a page file missing or damaged says so', { timeout: patient(170000) }, () => {
  for (const [how, change, says, serve] of CHANGES) {
    test(`each page script ${how}`, async () => {
      const seen = [];
      for (const name of FILES) {
        seen.push(await withCopy((dir) => change(path.join(dir, name)), serve, async (server) => {
          const page = await session.browser.newPage();
          await page.goto(server.url, { waitUntil: 'load' });
          await waitFor(() => read(page, () => document.getElementById('status').className === 'stopped'),
            `the page to say ${name} failed`, 10000);
          await page.waitForNetworkIdle({ idleTime: 300, timeout: patient(20000) });
          const said = await read(page, () => ({
            status: document.getElementById('status').textContent,
            below: document.getElementById('problem').textContent,
            started: !!(window.Module && Module.firstFrameMs && Module.firstFrameMs() !== null),
          }));
          await page.close();
          return said;
        }));
      }
      assert.deepEqual(seen, FILES.map((name) => ({ status: `${name} ${says}${COPY_AGAIN}`, below: '',
        started: false })));
    });
  }
});
