// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The page's own script files, missing or cut short on the server, or
// missing on a host that answers every path with the page: each ends in one
// line on the page that names it and says what to do, and the game does not
// start.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  patient, COPY_AGAIN, FALLBACK_HOST, SERVED, brokenScript, read, siteAndBrowser, waitFor, withCopy,
} from './harness.mjs';

const session = siteAndBrowser();

const FILES = ['storage.js', 'sound.js', 'layout.js', 'status.js', 'warning.js', 'gestures.js',
  'controls.js', 'card.js', 'speech.js', 'keys.js', 'start.js', 'pictures.js'];
// How each script is broken: its change and the line's start, and the host.
const CHANGES = [
  ['missing', (name) => brokenScript(name).missing, SERVED],
  ['cut short', (name) => brokenScript(name).cutShort, SERVED],
  ['missing on a host that answers with the page',
    (name) => ({ ...brokenScript(name).missing, says: brokenScript(name).missing.onFallback }), FALLBACK_HOST],
];

describe('a page file missing or damaged says so', { timeout: patient(170000) }, () => {
  for (const [how, broken, host] of CHANGES) {
    test(`each page script ${how}`, async () => {
      const seen = [];
      for (const name of FILES) {
        seen.push(await withCopy(broken(name).change, host.start, async (server) => {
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
      assert.deepEqual(seen, FILES.map((name) => ({ status: `${broken(name).says}${COPY_AGAIN}`, below: '',
        started: false })));
    });
  }
});
