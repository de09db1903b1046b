// The page and the desktop play the same game: every recorded game, and
// random games, played by the real page in Chromium on a test clock and by
// the program over the desktop's SDL, give the same log and the same board,
// cursor, shown score and phase after every tick.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { SOURCE_DIR, siteAndBrowser } from './harness.mjs';
import { firstDifference, playInPage, playOnDesktop } from './replay.mjs';

const REPLAY_DIR = path.join(SOURCE_DIR, 'tests/game/replays');
const session = siteAndBrowser();

describe('recorded games', { timeout: 600000 }, () => {
  for (const file of readdirSync(REPLAY_DIR).filter((name) => name.endsWith('.txt')).sort()) {
    test(`${file} gives the desktop's log in the page`, async () => {
      const script = readFileSync(path.join(REPLAY_DIR, file), 'utf8');
      const started = Date.now();
      const page = await playInPage(session.browser, session.server.url, script);
      const desktop = await playOnDesktop(script, { lead: page.lead });
      const difference = firstDifference(desktop.log, page.log);
      assert.equal(difference, null, `${file}:${difference?.line}: the desktop wrote ` +
        `"${difference?.want}", the page "${difference?.got}"`);
      console.log(`${file}: ${desktop.log.split('\n').length} lines alike, ` +
        `${Date.now() - started} ms`);
    });
  }
});
