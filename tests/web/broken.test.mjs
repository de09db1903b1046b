// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Broken copies of the folder, as a host or an upload leaves them, served as
// they are and by a host that answers every path with the page: each missing
// or damaged file ends in one line on the page that names it and says what
// to do; the music is waited for by nothing, and without it the game plays
// on, with one line that says so; a wrongly served file that the browser can
// still use, and an error while the game plays on, leave the game alone.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  readFileSync, readdirSync, statSync, writeFileSync,
} from 'node:fs';
import path from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { BROKEN, zeroPacked } from './broken.mjs';
import {
  patient, COPY_AGAIN, FALLBACK_HOST, NOT_THE_GAMES, PHASE, SERVED, SITE_DIR, SOURCE_DIR, openGame, read,
  removeFile, siteAndBrowser, startGame, startHost, startServer, waitFor, waitTicks,
  withCopy,
} from './harness.mjs';

const session = siteAndBrowser();

// What the page shows: its status line, whether that says the game stopped,
// and anything below it.
function shown(page) {
  return read(page, () => {
    const none = document.getElementById('no-scripts');
    if (getComputedStyle(none).display !== 'none') {
      return { status: none.textContent, stopped: true, below: document.getElementById('problem').textContent };
    }
    const status = document.getElementById('status');
    return {
      status: status.textContent,
      stopped: status.className === 'stopped',
      below: document.getElementById('problem').textContent,
    };
  });
}

const HOSTS = [SERVED, FALLBACK_HOST];

// Aborts every request for a file named `name` as a dropped connection would.
async function cutOff(page, name) {
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url().endsWith(name)) request.abort('connectionreset');
    else request.continue();
  });
}

describe('a broken copy says which file and what to do', { timeout: patient(300000) }, () => {
  for (const host of HOSTS) for (const broken of BROKEN) {
    if (broken.host && host !== HOSTS[0]) continue;
    const served = broken.host || host;
    test(`${broken.what}, served by ${served.name}`, () => withCopy(broken.change, served.start,
      async (server, copy) => {
        const page = await session.browser.newPage();
        if (broken.cutOff) await cutOff(page, broken.cutOff);
        await page.goto(server.url, { waitUntil: 'load' });
        await waitFor(async () => (await shown(page)).stopped, 'the page to say what failed');
        // Nothing is left loading that could change it.
        await page.waitForNetworkIdle({ idleTime: 500, timeout: patient(30000) });
        const { status, below } = await shown(page);
        const ending = broken.ending ?? COPY_AGAIN;
        assert.ok(status.endsWith(ending), status);
        const start = ending ? status.slice(0, -ending.length) : status;
        const says = (served.fallback && broken.onFallback) || broken.says;
        if (typeof says === 'string') {
          assert.equal(start, says);
        } else {
          const found = says.exec(start);
          assert.ok(found, start);
          const size = statSync(path.join(copy.dir, 'brivet.data')).size;
          assert.equal(Number(found[1]), size);
        }
        assert.equal(below, '', 'one line only');
        assert.equal(await read(page, () => (window.Module ? Module.firstFrameMs() : null)), null);
        await page.close();
      }));
  }
});

// Starts a game and sees it tick on, with nothing said against it.
async function playsUntroubled(page) {
  await startGame(page);
  const { stopped, below } = await shown(page);
  assert.equal(stopped, false);
  assert.equal(below, '');
}

const audio = (page) => read(page, () => Module.brivet.audio());
const WITHOUT_MUSIC = ' The game plays on without music.';
const MUSIC_BROKEN = [
  { what: 'track-01.mp3 missing', change: removeFile('track-01.mp3'),
    says: `track-01.mp3 is missing on the server (HTTP 404)${COPY_AGAIN}` },
  { what: 'track-01.mp3 missing on a host that answers every path with the page', fallback: true,
    change: removeFile('track-01.mp3'), says: `${NOT_THE_GAMES('track-01.mp3')}${COPY_AGAIN}` },
  { what: 'track-01.mp3 that cannot be decoded',
    change: (dir) => {
      const file = path.join(dir, 'track-01.mp3');
      writeFileSync(file, Buffer.alloc(statSync(file).size));
    },
    says: `track-01.mp3 is damaged${COPY_AGAIN}` },
  { what: 'track-01.mp3 cut off by the network', change: () => {}, cutOff: 'track-01.mp3',
    says: 'track-01.mp3 could not be downloaded: check the connection, then reload the page.' },
];

describe('the game does not wait for the music', { timeout: patient(120000) }, () => {
  test('the game starts while the music is on its way, and the music plays once it comes',
    async () => {
      let release;
      const arrived = new Promise((resolve) => { release = resolve; });
      const server = await startHost(SITE_DIR, {
        hold: (name) => (name === 'track-01.mp3' ? arrived : null),
      });
      try {
        const { page, problems } = await openGame(session.browser, server.url);
        await page.keyboard.press('s');
        await waitFor(async () => (await audio(page)).context === 'running', 'the sound to start');
        await waitTicks(page, 10);
        assert.ok(server.requests.includes('track-01.mp3'), 'the music was asked for');
        assert.equal((await audio(page)).music, false, 'no music before it came');
        release();
        await waitFor(async () => (await audio(page)).music, 'the music to play', 10000);
        assert.equal(await read(page, () => Module.brivet.phase()), PHASE.running);
        assert.deepEqual(problems, []);
        await page.close();
      } finally {
        release();
        server.close();
      }
    });

  for (const broken of MUSIC_BROKEN) {
    test(`${broken.what}: the game plays on without it, and the page says so`, () => withCopy(
      broken.change, (dir) => startHost(dir, { fallback: !!broken.fallback }), async (server) => {
        const { page, problems } = await openGame(session.browser, server.url, {
          setUp: broken.cutOff ? (tab) => cutOff(tab, broken.cutOff) : undefined,
        });
        const said = await waitFor(async () => (await shown(page)).below, 'the line on the music');
        assert.equal(said, `${broken.says}${WITHOUT_MUSIC}\n`);
        assert.deepEqual(problems.filter((problem) => problem.startsWith('exception')), []);
        await startGame(page);
        await waitFor(async () => (await audio(page)).context === 'running', 'the sound to start');
        const { status, stopped } = await shown(page);
        assert.equal(stopped, false, status);
        assert.equal((await audio(page)).music, false);
        await page.close();
      }));
  }
});

describe('what still plays is left alone', { timeout: patient(120000) }, () => {
  test('brivet.wasm served as a plain download plays, with nothing on the page', () => withCopy(
    null, (dir) => startHost(dir, { types: { '.wasm': 'application/octet-stream' } }), async (server) => {
      const { page, problems } = await openGame(session.browser, server.url);
      const type = await read(page, async () => (await fetch('brivet.wasm')).headers
        .get('Content-Type'));
      assert.equal(type, 'application/octet-stream');
      await playsUntroubled(page);
      assert.deepEqual(problems, []);
      await page.close();
    }));

  test('a host that sends the brotli and gzip copies in their place plays, and keeps it offline',
    async () => {
      // Each copy is its file's bytes; the pictures and the music have none.
      const names = readdirSync(SITE_DIR);
      for (const name of names.filter((file) => /\.(br|gz)$/.test(file))) {
        const unpack = name.endsWith('.br') ? brotliDecompressSync : gunzipSync;
        assert.ok(unpack(readFileSync(path.join(SITE_DIR, name)))
          .equals(readFileSync(path.join(SITE_DIR, name.slice(0, -3)))), name);
      }
      const compressible = names.filter((file) => /\.(html|css|js|wasm|data|webmanifest)$/.test(file));
      assert.deepEqual(names.filter((file) => /\.(br|gz)$/.test(file)).sort(),
        compressible.flatMap((file) => [`${file}.br`, `${file}.gz`]).sort());
      const server = await startHost(SITE_DIR, { compressed: true });
      try {
        let dataSentAs = null;
        const { page, problems } = await openGame(session.browser, server.url, {
          setUp: (tab) => tab.on('response', (response) => {
            if (response.url().endsWith('brivet.data')) dataSentAs = response.headers()['content-encoding'];
          }),
        });
        assert.equal(dataSentAs, 'br');
        await waitFor(() => read(page, () => !!navigator.serviceWorker.controller), 'the files kept');
        await playsUntroubled(page);
        assert.deepEqual(problems, []);
        await page.close();
      } finally {
        server.close();
      }
    });

  test('a folder without its service worker plays online', () => withCopy(removeFile('sw.js'),
    startServer, async (server) => {
      const { page } = await openGame(session.browser, server.url);
      await playsUntroubled(page);
      await page.close();
    }));

  test('a sound the browser cannot decode leaves the game playing, and unblamed', () => withCopy(
    zeroPacked('wav/score.wav'), startServer, async (server) => {
      const { page } = await openGame(session.browser, server.url);
      await playsUntroubled(page);
      // Well past the time the page takes to look whether the loop still ticks.
      await waitTicks(page, 40);
      assert.equal((await shown(page)).stopped, false);
      await page.close();
    }));

  test('an error outside the game\'s loop leaves a playing game playing, and unblamed', async () => {
    const { page } = await openGame(session.browser, session.server.url);
    await page.keyboard.press('s');
    await read(page, () => {
      setTimeout(() => { throw new Error('a callback of the page failed'); }, 0);
    });
    // Well past the time the page takes to look whether the loop still ticks.
    await waitTicks(page, 40);
    assert.equal(await read(page, () => Module.brivet.phase()), PHASE.running);
    assert.equal((await shown(page)).stopped, false);
    await page.close();
  });

  test('a fault inside the game\'s loop stops it, and the page says so', async () => {
    const { page } = await openGame(session.browser, session.server.url);
    // The loop tells the page of the new phase when S starts a game.
    await read(page, () => {
      Module.onPhase = () => { throw new Error('the page failed the game'); };
    });
    await page.keyboard.press('s');
    const said = await waitFor(async () => {
      const now = await shown(page);
      return now.stopped ? now : null;
    }, 'the page to say the game stopped');
    assert.match(said.status, /^brivet stopped\. Reload the page/);
    const ticks = await read(page, () => Module.brivet.ticks());
    // A running loop would tick several times in five tick periods.
    await read(page, () => new Promise((resolve) => {
      setTimeout(resolve, 5 * BRIVET_NUMBERS.TICK_MS);
    }));
    assert.equal(await read(page, () => Module.brivet.ticks()), ticks, 'the loop has stopped');
    await page.close();
  });
});

// The policy the README gives hosts, as it gives it.
const README_POLICY = /^ {4,}Content-Security-Policy: (.+)$/m
  .exec(readFileSync(path.join(SOURCE_DIR, 'README.md'), 'utf8'));
const CSP = 'Content-Security-Policy';
const refused = (directive, what) => `The server's ${CSP} (${directive}) forbids ${what}, which the game `
  + 'needs: have the server allow it, then reload the page.';
// A host's security policy: one that allows what the game needs lets it
// play, with nothing said (what it forbids beyond that, too: the icons,
// the app manifest, the service worker); one that forbids it has the
// page's one line, naming the policy.
const POLICIES = [
  { what: "the README's", headers: { [CSP]: README_POLICY && README_POLICY[1] }, quiet: true },
  { what: 'the folder\'s own scripts and WebAssembly', quiet: true,
    headers: { [CSP]: "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'" } },
  { what: 'inline scripts allowed, not blob:', quiet: true,
    headers: { [CSP]: "script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'" } },
  { what: 'no icons, app manifest or service worker',
    headers: { [CSP]: "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; img-src 'none'; "
      + "manifest-src 'none'; worker-src 'none'" } },
  { what: 'a report-only policy that would forbid everything', quiet: true,
    headers: { [`${CSP}-Report-Only`]: "default-src 'none'" } },
  { what: "the folder's own files only", headers: { [CSP]: "default-src 'self'" },
    says: refused('script-src', "compiling WebAssembly ('wasm-unsafe-eval')") },
  { what: "the folder's own scripts only", headers: { [CSP]: "script-src 'self'" },
    says: refused('script-src', "compiling WebAssembly ('wasm-unsafe-eval')") },
  { what: 'no downloads', headers: { [CSP]: "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'none'" },
    says: refused('connect-src', 'brivet.js') },
  { what: 'no style sheets', headers: { [CSP]: "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'none'" },
    says: refused('style-src-elem', 'page.css') },
];

describe('a host\'s security policy', { timeout: patient(120000) }, () => {
  test('the README gives one', () => assert.ok(README_POLICY, `no ${CSP} line in README.md`));
  for (const policy of POLICIES) {
    test(`${policy.what}: ${policy.says ? 'the page says what it forbids' : 'the game plays'}`, () => withCopy(
      null, (dir) => startHost(dir, { headers: policy.headers }), async (server) => {
        if (policy.says) {
          const page = await session.browser.newPage();
          await page.goto(server.url, { waitUntil: 'load' });
          await waitFor(async () => (await shown(page)).stopped, 'the page to say what failed');
          await page.waitForNetworkIdle({ idleTime: 500, timeout: patient(30000) });
          assert.deepEqual(await shown(page), { status: policy.says, stopped: true, below: '' });
          assert.equal(await read(page, () => (window.Module ? Module.firstFrameMs() : null)), null);
          await page.close();
          return;
        }
        const { page, problems } = await openGame(session.browser, server.url);
        await playsUntroubled(page);
        // Styled by its own sheet.
        assert.equal(await read(page, () => getComputedStyle(document.body).display), 'flex');
        if (policy.quiet) assert.deepEqual(problems, []);
        await page.close();
      }));
  }
});
