// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The time from navigation to the first frame over a phone's network and a
// home's: cold (a fresh profile each load: no cache, no worker) and warm (the
// worker has kept the files). Two ways: Chromium's network emulation through
// the DevTools protocol, set on the page and on the folder's service worker;
// and a shaping proxy in front of the server, which holds back every byte
// whoever fetches it, the browser's own check for a new worker included
// (which the emulation lets through). The folder is served as a host set up
// as the README says serves it: its brotli copies in place of the files,
// with ETags.
import { connect, createServer } from 'node:net';
import { startHost, waitFor } from '../../tests/web/harness.mjs';

export const NETWORKS = [
  { name: '1.6 Mbps / 150 ms', down: 1.6e6, up: 0.75e6, latency: 150 },
  { name: '10 Mbps / 40 ms', down: 10e6, up: 5e6, latency: 40 },
];

function conditions(network) {
  return {
    offline: false,
    latency: network.latency,
    downloadThroughput: network.down / 8,
    uploadThroughput: network.up / 8,
  };
}

async function throttle(session, network) {
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', conditions(network));
}

// Every service worker of the context, running or started later, is held
// to the network too.
async function throttleWorkers(context, network) {
  const hold = async (target) => {
    if (target.type() !== 'service_worker') return;
    try {
      await throttle(await target.createCDPSession(), network);
    } catch {
      // a worker that ended before it could be reached
    }
  };
  context.on('targetcreated', hold);
  await Promise.all(context.targets().map(hold));
}

// A TCP proxy to `port` on 127.0.0.1 that delays each direction by half
// the round trip and lets the server's bytes through at the network's rate,
// in turn among the connections that have bytes waiting, as flows share a
// link; a connection that closes gives the link back at once.
const SLICE_BYTES = 4096;
export async function startShaper(port, network) {
  const bytesPerMs = network.down / 8 / 1000;
  const later = (ms, fn) => setTimeout(fn, Math.max(0, ms));
  const flows = [];
  let turn = 0;
  let sending = false;
  function send() {
    const waiting = flows.filter((flow) => flow.queue.length && !flow.client.destroyed);
    if (!waiting.length) {
      sending = false;
      return;
    }
    sending = true;
    const flow = waiting[turn++ % waiting.length];
    const piece = flow.queue[0].subarray(0, SLICE_BYTES);
    if (piece.length === flow.queue[0].length) flow.queue.shift();
    else flow.queue[0] = flow.queue[0].subarray(SLICE_BYTES);
    later(network.latency / 2, () => {
      if (!flow.client.destroyed) flow.client.write(piece);
    });
    if (!flow.queue.length && flow.serverEnded) later(network.latency / 2, () => flow.client.end());
    later(piece.length / bytesPerMs, send);
  }
  const proxy = createServer((client) => {
    const server = connect(port, '127.0.0.1');
    const flow = { client, server, queue: [], serverEnded: false };
    flows.push(flow);
    client.on('data', (chunk) => later(network.latency / 2, () => server.write(chunk)));
    server.on('data', (chunk) => {
      flow.queue.push(chunk);
      if (!sending) send();
    });
    server.on('end', () => {
      flow.serverEnded = true;
      if (!flow.queue.length) later(network.latency / 2, () => client.end());
    });
    const close = () => {
      client.destroy();
      server.destroy();
      if (flows.includes(flow)) flows.splice(flows.indexOf(flow), 1);
    };
    client.on('close', close);
    client.on('error', close);
    server.on('error', close);
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  return {
    port: proxy.address().port,
    close() {
      for (const flow of [...flows]) flow.client.destroy();
      proxy.close();
    },
  };
}

const FIRST_FRAME_MS = 120000;

// Loads the page in a new tab of `context` over `network` and gives the
// first frame's time, on the page's clock from the start of navigation.
async function firstFrame(context, url, network) {
  const page = await context.newPage();
  try {
    if (network) await throttle(await page.createCDPSession(), network);
    await page.setViewport({ width: 600, height: 1200 });
    await page.goto(url, { waitUntil: 'domcontentloaded', timeout: FIRST_FRAME_MS });
    return await waitFor(() => page.evaluate(() => (window.Module && Module.firstFrameMs
      ? Module.firstFrameMs() : null)).catch(() => null), 'the first frame', FIRST_FRAME_MS, 10);
  } finally {
    await page.close();
  }
}

// Until the folder's worker has kept every file and serves the page.
async function kept(context, url) {
  const page = await context.newPage();
  try {
    await page.goto(url, { waitUntil: 'load' });
    await waitFor(() => page.evaluate(() => !!navigator.serviceWorker.controller), 'the worker',
      FIRST_FRAME_MS, 50);
  } finally {
    await page.close();
  }
}

async function cold(browser, url, network, emulated) {
  const context = await browser.createBrowserContext();
  try {
    if (emulated) await throttleWorkers(context, network);
    return await firstFrame(context, url, emulated ? network : null);
  } finally {
    await context.close();
  }
}

// `loads` first frames of each way: { 'cold, emulated, NETWORK': [ms...], ... }.
export async function measureLoading(browser, site, loads, log = console.log) {
  const server = await startHost(site, { compressed: true });
  const port = Number(new URL(server.url).port);
  const figures = {};
  const measure = async (name, load) => {
    log(`  ${name} ...`);
    figures[name] = [];
    for (let n = 0; n < loads; n++) figures[name].push(await load());
  };
  try {
    for (const network of NETWORKS) {
      await measure(`cold, emulated, ${network.name}`, () => cold(browser, server.url, network, true));
    }
    const network = NETWORKS[0];
    const shaper = await startShaper(port, network);
    // localhost, where a service worker may run.
    const shaped = `http://localhost:${shaper.port}/`;
    try {
      await measure(`cold, shaped, ${network.name}`, () => cold(browser, shaped, network, false));
      const context = await browser.createBrowserContext();
      try {
        await kept(context, shaped);
        await measure(`warm, shaped, ${network.name}`, () => firstFrame(context, shaped, null));
      } finally {
        await context.close();
      }
    } finally {
      shaper.close();
    }
  } finally {
    server.close();
  }
  return figures;
}
