// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What keeping the running game costs the page, and taking it back: the
// milliseconds of one keep (the program's kept form, written to storage as
// the page writes it), the bytes kept, the milliseconds of one resume
// (read from storage and put in place), and a reload's time to the kept game
// back on the screen; on this machine and with Chromium's CPU slowed 4x.
// After `tools/web build` and `npm ci` in tests/web:
//   node bench/web/kept.mjs [--repeats 500]
import {
  launchBrowser, openGame, read, startGame, startServer, waitFor,
} from '../../tests/web/harness.mjs';

const at = process.argv.indexOf('--repeats');
const REPEATS = at >= 0 ? Number(process.argv[at + 1]) : 500;
const sorted = (values) => [...values].sort((a, b) => a - b);
// The page's clock is coarse (0.1 ms): the mean comes from the whole run.
const figures = (values) => {
  const s = sorted(values);
  const mean = values.reduce((sum, value) => sum + value, 0) / values.length;
  return `mean ${mean.toFixed(4)}, 99th ${s[Math.floor(s.length * 0.99)].toFixed(1)}, most ${s[s.length - 1].toFixed(1)}`;
};

async function measure(browser, url, slowdown) {
  const { page } = await openGame(browser, url);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  try {
    await startGame(page);
    await waitFor(async () => (await read(page, () => Module.brivet.gameTicks())) > 200, 'a game some way in',
      60000, 100);
    const costs = await read(page, (repeats) => {
      const storage = new BrivetStorage();
      const keeps = [];
      const resumes = [];
      let stored = 0;
      let form = 0;
      for (let i = 0; i < repeats; i++) {
        const started = performance.now();
        const bytes = Module.brivet.keep();
        stored = storage.keepGame('bench', bytes);
        keeps.push(performance.now() - started);
        form = bytes.length;
      }
      for (let i = 0; i < repeats; i++) {
        const started = performance.now();
        const kept = storage.keptGame();
        if (Module.brivet.resume(kept.bytes) !== 'resumed') throw new Error(Module.brivet.why());
        resumes.push(performance.now() - started);
      }
      // The tick's budget, for scale.
      return { keeps, resumes, stored, form, tick: Module.brivet.tickCost() };
    }, REPEATS);
    // A reload: from navigation to the kept game back, paused, on the page's clock.
    await page.reload({ waitUntil: 'load' });
    await waitFor(() => read(page, () => !!window.Module && Module.firstFrameMs() !== null &&
      !!document.getElementById('kept-note')).catch(() => false), 'the kept game back', 60000);
    const reloadMs = await read(page, () => Module.firstFrameMs());
    console.log(`CPU slowed ${slowdown}x:`);
    console.log(`  keep (form + storage), ms:   ${figures(costs.keeps)}`);
    console.log(`  kept: ${costs.form} bytes of form, ${costs.stored} characters in storage ` +
      `(${2 * costs.stored} bytes as UTF-16)`);
    console.log(`  resume (storage + door), ms: ${figures(costs.resumes)}`);
    console.log(`  reload to the kept game's first frame: ${reloadMs.toFixed(1)} ms`);
    const ticks = await read(page, () => Module.brivet.ticks());
    console.log(`  (a tick with its frame, before the reload: ${costs.tick.longestMs.toFixed(3)} ms at most; ` +
      `${ticks} ticks since)`);
  } finally {
    await page.close();
  }
}

const server = await startServer();
const browser = await launchBrowser();
try {
  for (const slowdown of [1, 4]) await measure(browser, server.url, slowdown);
} finally {
  await browser.close();
  server.close();
}
