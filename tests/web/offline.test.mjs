// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The page as an installed app: its worker keeps the folder's files, so a
// second visit plays with no network, music and all; a new build is kept
// beside the one that plays and replaces it whole at the next load; however
// the cache and the server differ, and however slow the worker, a page never
// runs two builds' files; Chromium finds it installable; and where no worker
// can run it plays online.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import {
  cpSync, readFileSync, readdirSync, statSync, utimesSync, writeFileSync,
} from 'node:fs';
import path from 'node:path';
import {
  patient, SOURCE_DIR, launchBrowser, openGame, read, siteAndBrowser, startGame, startHost, startServer,
  waitFor, waitForFirstFrame, withCopy,
} from './harness.mjs';

const session = siteAndBrowser();

// Until the folder's worker, its files kept, answers the page's requests.
async function controlled(page) {
  await waitFor(() => read(page, () => !!navigator.serviceWorker.controller).catch(() => false),
    'the service worker to serve the page');
}

// The names of the caches the site's pages can see.
function cacheNames(page) {
  return read(page, () => caches.keys());
}

// The cache's name for the folder, as its worker writes it.
function cacheOf(dir, scope) {
  const build = /const BUILD = '([0-9a-f]+)'/.exec(readFileSync(path.join(dir, 'sw.js'), 'utf8'));
  assert.ok(build, 'sw.js names its build');
  return `brivet ${scope} ${build[1]}`;
}

// What a new build of a changed page writes: the page (and `change(dir)`),
// then the worker.
function buildAgain(dir, change = () => {}) {
  const page = path.join(dir, 'index.html');
  const copied = statSync(page).mtime;
  writeFileSync(page, readFileSync(page, 'utf8')
    .replace('<head>', '<head>\n<meta name="built-again" content="yes">'));
  change(dir);
  execFileSync('cmake', [`-DSITE=${dir}`, `-DTEMPLATE=${path.join(SOURCE_DIR, 'src/web/page/sw.js')}`,
    '-P', path.join(SOURCE_DIR, 'src/web/stamp-worker.cmake')]);
  // The server dates its files to the second: a build within the second of
  // the copy would look unchanged to a browser that asks if it changed since.
  const later = new Date(copied.getTime() + 2000);
  for (const name of readdirSync(dir)) utimesSync(path.join(dir, name), later, later);
}

// The new build's page, playing.
const newBuildPlays = (page) => waitFor(() => read(page, () => !!document.querySelector('meta[name="built-again"]')
  && !!window.Module && Module.firstFrameMs() !== null).catch(() => false), 'the new build\'s page, playing');

// Reloads with no network at all: the page's requests are cut off and the
// server is gone.
async function reloadOffline(page, server) {
  server.close();
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await waitFor(() => read(page, () => !!window.Module && Module.firstFrameMs() !== null)
    .catch(() => false), 'the first frame with no network').catch(async (error) => {
    const said = await read(page, () => document.body.innerText).catch(() => '');
    throw new Error(`${error.message}; the page says: ${said.trim()}`);
  });
}

// The folder served with the worker's update check held, from hold() to
// release(), for as long as the test likes; close() releases it first.
async function heldHost(dir) {
  const waiting = [];
  let holding = false;
  const server = await startHost(dir, {
    hold: (name) => (name === 'sw.js' && holding
      ? new Promise((resolve) => { waiting.push(resolve); }) : null),
  });
  const release = () => {
    holding = false;
    waiting.splice(0).forEach((resolve) => resolve());
  };
  return {
    ...server,
    hold: () => { holding = true; },
    release,
    close() {
      release();
      server.close();
    },
  };
}

describe('offline', { timeout: patient(120000) }, () => {
  test('a second visit with no network starts the game and plays', async () => {
    const server = await startServer();
    try {
      const { page } = await openGame(session.browser, server.url);
      await controlled(page);
      await reloadOffline(page, server);
      await startGame(page);
      const status = await read(page, () => document.getElementById('status').className);
      assert.notEqual(status, 'stopped');
      await waitFor(() => read(page, () => Module.brivet.audio().music), 'the music, offline');
      assert.equal(await read(page, () => document.getElementById('problem').textContent), '');
      await page.close();
    } finally {
      server.close();
    }
  });

  test('a new build is kept as the old one plays, then served whole at the next visit, and the '
    + 'old cache goes', () => withCopy(null, heldHost, async (server, copy) => {
      const old = cacheOf(copy.dir, 'x');
      let { page, problems } = await openGame(session.browser, server.url);
      await controlled(page);
      assert.deepEqual(await cacheNames(page), [cacheOf(copy.dir, server.url)]);

      buildAgain(copy.dir);
      assert.notEqual(cacheOf(copy.dir, 'x'), old);
      // The old build starts at once; the new one, found once the server
      // answers, is kept beside it.
      server.hold();
      await page.reload({ waitUntil: 'load' });
      await waitFor(() => read(page, () => !!window.Module && Module.firstFrameMs() !== null)
        .catch(() => false), 'the old build playing');
      assert.equal(await read(page, () => !!document.querySelector('meta[name="built-again"]')), false);
      server.release();
      await waitFor(() => read(page, async () => !!(await navigator.serviceWorker.getRegistration())
        .waiting), 'the new build kept');
      await page.close();
      // The next visit.
      ({ page, problems } = await openGame(session.browser, server.url));
      await newBuildPlays(page);
      assert.deepEqual(await cacheNames(page), [cacheOf(copy.dir, server.url)]);
      // Every file kept is the new build's.
      const files = readdirSync(copy.dir).filter((name) => name !== 'sw.js' && !/\.(br|gz)$/.test(name))
        .sort();
      const kept = await read(page, async (scope, names) => {
        const cache = await caches.open((await caches.keys())[0]);
        const hashes = {};
        for (const name of names) {
          const response = await cache.match(new URL(name, scope).href);
          if (!response) continue;
          const digest = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
          hashes[name] = Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0'))
            .join('');
        }
        return hashes;
      }, server.url, files);
      const expected = Object.fromEntries(files.map((name) => [name,
        createHash('sha256').update(readFileSync(path.join(copy.dir, name))).digest('hex')]));
      assert.deepEqual(kept, expected);
      await startGame(page);
      assert.deepEqual(problems, []);
      await page.close();
    }));

  test('a warm start does not wait for the worker\'s update check', () => withCopy(null, heldHost,
    async (server) => {
      const { page, problems } = await openGame(session.browser, server.url);
      await controlled(page);
      server.hold();
      await page.reload({ waitUntil: 'load' });
      await waitFor(() => read(page, () => !!window.Module && Module.firstFrameMs() !== null)
        .catch(() => false), 'the first frame with the update check held');
      await startGame(page);
      server.release();
      assert.deepEqual(problems, []);
      await page.close();
    }));

  // Reloaded from the server while its first visit's worker is still
  // keeping the folder, the page is taken over by that worker once it has
  // all: with its program's download in flight, or before its loader has
  // run. Either way it plays, one build.
  // (The page's data wait behind the worker's held copy in the browser's
  // own cache, which lets one request at a time fetch a file: its program
  // is held instead.)
  for (const [when, held] of [['mid-load', 'brivet.wasm'], ['before its loader runs', 'loader.js']]) {
    test(`reloaded while its first worker is keeping the folder, the page plays when that worker takes `
      + `it over ${when}`, () => withCopy(null, async (dir) => {
      // The worker's copy of the data, and the reloaded page's `held`, wait
      // until released: the first page's requests come through.
      const gates = { worker: [], page: [] };
      const asked = {};
      const host = await startHost(dir, {
        hold: (name) => {
          asked[name] = (asked[name] || 0) + 1;
          const gate = name === 'brivet.data' && asked[name] === 2 ? gates.worker
            : name === held && asked[name] === 3 ? gates.page : null;
          return gate ? new Promise((resolve) => { gate.push(resolve); }) : null;
        },
      });
      host.gates = gates;
      return host;
    }, async (server) => {
      const { page, problems } = await openGame(session.browser, server.url);
      // The worker, registered once the music has come, keeps the folder
      // (loader.js among its files, the second time it is asked for).
      const asked = (file) => server.requests.filter((name) => name === file).length;
      await waitFor(() => server.gates.worker.length === 1 && asked('loader.js') === 2 && asked(held) === 2,
        'the worker keeping the files');
      const reloaded = page.reload({ waitUntil: 'load' });
      await waitFor(() => server.gates.page.length === 1, `the page asking for ${held}`);
      server.gates.worker[0]();
      await controlled(page);
      server.gates.page[0]();
      await reloaded;
      await waitForFirstFrame(page, problems, 'the first frame under the worker that took over');
      await startGame(page);
      assert.notEqual(await read(page, () => document.getElementById('status').className), 'stopped');
      await waitFor(() => read(page, () => Module.brivet.audio().music), 'the music', 10000).catch(() => null);
      assert.equal(await read(page, () => document.getElementById('problem').textContent), '');
      assert.equal(await read(page, () => Module.brivet.audio().music), true);
      assert.deepEqual(problems, []);
      await page.close();
    }));
  }

  test('a cache that lacks a file, a new build on the server and a slow worker: never two builds',
    () => withCopy(null, heldHost, async (server, copy) => {
      const { page } = await openGame(session.browser, server.url);
      await controlled(page);
      // The browser drops a file from the cache; the new build's data are
      // as long as the old, so that only their bytes differ.
      await read(page, async () => (await caches.open((await caches.keys())[0]))
        .delete('brivet.data'));
      buildAgain(copy.dir, (dir) => {
        const data = readFileSync(path.join(dir, 'brivet.data'));
        data[data.length - 1] ^= 0xff;
        writeFileSync(path.join(dir, 'brivet.data'), data);
      });
      server.hold();
      await page.reload({ waitUntil: 'load' });
      // Whatever the worker waits for, the page says what it waits for
      // within a second, if it has not said what to do.
      const first = await waitFor(() => read(page, () => {
        const status = document.getElementById('status');
        return status.className === 'stopped' || /^Waiting for /.test(status.textContent) ? status.textContent : null;
      }), 'the page to say what it waits for', 2000, 50);
      assert.match(first, /^(Waiting for the server to send brivet\.data…|brivet\.data is of another build)/);
      const said = await waitFor(() => read(page, () => {
        const status = document.getElementById('status');
        return status.className === 'stopped' ? status.textContent : null;
      }), 'the page to say what to do');
      assert.equal(said, 'brivet.data is of another build of the game than this page: reload the page.');
      assert.equal(await read(page, () => Module.firstFrameMs()), null);
      // Reloaded as it says, the page is the new build throughout.
      server.release();
      await page.reload({ waitUntil: 'load' });
      await newBuildPlays(page);
      await startGame(page);
      await page.close();
    }));

  test('two copies on one host, each in a folder of its own, keep their own files', () => {
    const other = (site) => path.join(site.root, 'games/brivet-next');
    // A project's page with two builds of the game in folders of their own.
    const twoBuilds = (dir, site) => {
      writeFileSync(path.join(site.root, 'index.html'), '<a href="games/brivet/">Play</a>');
      cpSync(dir, other(site), { recursive: true });
      buildAgain(other(site));
    };
    return withCopy(twoBuilds, (dir, site) => startServer(site.root), async (server, site) => {
      const pages = [];
      for (const folder of ['games/brivet/', 'games/brivet-next/']) {
        const { page, problems } = await openGame(session.browser, server.url + folder);
        await controlled(page);
        assert.deepEqual(problems, []);
        pages.push(page);
      }
      assert.deepEqual((await cacheNames(pages[0])).sort(), [
        cacheOf(site.dir, `${server.url}games/brivet/`),
        cacheOf(other(site), `${server.url}games/brivet-next/`),
      ].sort());
      // The first, in front again, plays from its own files.
      await pages[1].close();
      await reloadOffline(pages[0], server);
      await startGame(pages[0]);
      await pages[0].close();
    }, 'games/brivet');
  });
});

describe('installing', { timeout: patient(90000) }, () => {
  test('Chromium finds the page installable, and the manifest\'s icons load', async () => {
    const { page, problems } = await openGame(session.browser, session.server.url);
    await controlled(page);
    const devtools = await page.createCDPSession();
    const { installabilityErrors } = await devtools.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await devtools.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const fields = JSON.parse(manifest.data);
    assert.equal(fields.display, 'standalone');
    assert.equal(fields.orientation, 'portrait');
    assert.equal(fields.name, 'brivet');
    assert.deepEqual(fields.icons.map((icon) => icon.sizes), ['192x192', '512x512']);
    for (const icon of fields.icons) {
      const url = new URL(icon.src, manifest.url).href;
      const size = await read(page, async (src) => {
        const response = await fetch(src);
        const bitmap = await createImageBitmap(await response.blob());
        return `${bitmap.width}x${bitmap.height}`;
      }, url);
      assert.equal(size, icon.sizes, url);
    }
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe('no service worker', { timeout: patient(90000) }, () => {
  test('served over plain HTTP from another host, the page plays online', async () => {
    // brivet.test is this machine, but no secure origin as localhost is.
    const browser = await launchBrowser(['--host-resolver-rules=MAP brivet.test 127.0.0.1']);
    try {
      const url = session.server.url.replace('127.0.0.1', 'brivet.test');
      const { page, problems } = await openGame(browser, url);
      assert.equal(await read(page, () => window.isSecureContext || 'serviceWorker' in navigator),
        false);
      await startGame(page);
      assert.deepEqual(problems, []);
      await page.close();
    } finally {
      await browser.close();
    }
  });
});
