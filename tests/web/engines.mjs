// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The three engines players meet the page in, each behind the same few
// calls: Chromium and Firefox ESR driven by puppeteer-core (over its own
// protocol and over WebDriver BiDi), WebKitGTK by its WebKitWebDriver over
// W3C WebDriver, in an X server of its own. A page is opened, read, given
// keys, clicks and touches, hidden and shown again, reloaded and closed; what
// an engine's driver cannot do is null, with the reason in `lacks`.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import puppeteer from 'puppeteer-core';
import { keepProblems, launchBrowser, patient, read, waitFor } from './harness.mjs';
import { startDisplay } from './replay.mjs';

export const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';
export const WEBKIT_DRIVER = process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Catches what goes wrong in the page from the moment it runs, where the
// driver has no console of its own to listen to.
function catchProblems() {
  if (window.brivetProblems) return;
  window.brivetProblems = [];
  const kept = console.error.bind(console);
  console.error = (...said) => {
    window.brivetProblems.push(`console: ${said.join(' ')}`);
    kept(...said);
  };
  window.addEventListener('error', (event) => window.brivetProblems.push(`exception: ${event.message}`));
  window.addEventListener('unhandledrejection', (event) =>
    window.brivetProblems.push(`exception: ${event.reason}`));
}

// One page of a puppeteer browser: `evaluate(page, fn, args)` reads it
// without counting as the player's gesture.
function puppeteerPage(browser, page, evaluate, problems) {
  let other = null;
  return {
    read: (fn, ...args) => evaluate(page, fn, args),
    key: (key) => page.keyboard.press(key),
    click: (x, y) => page.mouse.click(x, y),
    move: (x, y) => page.mouse.move(x, y),
    touch: {
      tap: (x, y) => page.touchscreen.tap(x, y),
      async swipe(from, to) {
        await page.touchscreen.touchStart(from.x, from.y);
        await page.touchscreen.touchMove((from.x + to.x) / 2, (from.y + to.y) / 2);
        await page.touchscreen.touchMove(to.x, to.y);
        await page.touchscreen.touchEnd();
      },
    },
    // Another tab in front of the game's.
    async leave() {
      other = await browser.newPage();
      await other.bringToFront();
    },
    async comeBack() {
      await page.bringToFront();
      await other.close();
      other = null;
    },
    reload: () => page.reload({ waitUntil: 'load' }),
    problems: () => problems,
    close: () => page.close(),
  };
}

// Opens `url` in a new tab of `width` x `height` CSS pixels, keeping every
// console error, exception and failed answer in its problems.
async function puppeteerOpen(browser, evaluate, url, { width, height, touch }) {
  const page = await browser.newPage();
  page.setDefaultTimeout(patient(30000));
  const problems = keepProblems(page);
  try {
    await page.setViewport({ width, height, ...(touch ? { hasTouch: true } : {}) });
  } catch (error) {
    // Firefox ESR 140 (Debian 12 without its security updates) knows no
    // screen orientation override, which puppeteer sends beside the size;
    // the size itself is set, and the page is measured below.
    if (!/unknown command emulation\.setScreenOrientationOverride/.test(error.message)) throw error;
  }
  await page.goto(url, { waitUntil: 'load' });
  const size = await evaluate(page, () => [window.innerWidth, window.innerHeight], []);
  if (size[0] !== width || size[1] !== height) {
    throw new Error(`the tab is ${size.join(' x ')} CSS pixels, not ${width} x ${height}`);
  }
  return puppeteerPage(browser, page, evaluate, problems);
}

export const chromium = {
  name: 'Chromium',
  async start() {
    const browser = await launchBrowser();
    return {
      lacks: {},
      open: (url, options) => puppeteerOpen(browser, (page, fn, args) => read(page, fn, ...args), url, options),
      close: () => browser.close(),
    };
  },
};

// A function of the page called over BiDi as no gesture of the player's
// (puppeteer's own evaluate counts as one); its value comes back as JSON.
async function bidiRead(page, fn, args) {
  const realm = page.mainFrame().browsingContext.defaultRealm;
  const answer = await realm.evaluate(
    `(async () => JSON.stringify({ value: await (${fn.toString()})(...${JSON.stringify(args)}) }))()`,
    true, { resultOwnership: 'none', userActivation: false, serializationOptions: {} });
  if (answer.type === 'exception') throw new Error(`in the page: ${answer.exceptionDetails.text}`);
  return JSON.parse(answer.result.value).value;
}

// Whether the browser's audio can run at all on this machine: a context of a
// blank page, made after a click, which lets it start.
async function audioRuns(browser) {
  const page = await browser.newPage();
  try {
    await page.mouse.click(1, 1);
    await page.evaluate(() => { window.probe = new AudioContext(); });
    return await waitFor(() => bidiRead(page, () => window.probe.state === 'running', []), 'audio', 3000)
      .catch(() => false);
  } finally {
    await page.close();
  }
}

export const firefox = {
  name: 'Firefox ESR',
  async start() {
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: true,
      extraPrefsFirefox: {
        // As Firefox on a desktop does: no sound before the player's gesture.
        'media.autoplay.default': 1,
        'media.autoplay.blocking_policy': 0,
        // Touch events on, as on a phone or a tablet.
        'dom.w3c_touch_events.enabled': 1,
      },
      timeout: patient(30000),
      protocolTimeout: patient(120000),
    });
    const lacks = {};
    if (!await audioRuns(browser)) {
      lacks.sound = 'Firefox runs its audio only on a sound card or a sound server, and this machine has ' +
        'neither: even a context made after a click stays suspended';
    }
    return {
      lacks,
      open: (url, options) => puppeteerOpen(browser, bidiRead, url, options),
      close: () => browser.close(),
    };
  },
};

// A free port of 127.0.0.1 for the driver to listen on.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A W3C WebDriver session of WebKitWebDriver and its MiniBrowser.
async function webdriverSession(display) {
  const port = await freePort();
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, DISPLAY: display.name },
  });
  let said = '';
  driver.stderr.on('data', (chunk) => { said = (said + chunk).slice(-4000); });
  const gone = new Promise((resolve) => driver.once('exit', resolve));
  const base = `http://127.0.0.1:${port}`;
  async function call(method, where, body) {
    const response = await fetch(base + where, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(patient(120000)),
    });
    const answer = await response.json();
    if (answer.value && answer.value.error) {
      throw new Error(`WebDriver ${method} ${where}: ${answer.value.error}: ${answer.value.message}`);
    }
    return answer.value;
  }
  try {
    await waitFor(() => call('GET', '/status').then((status) => status.ready).catch(() => false),
      'WebKitWebDriver to listen', 30000, 50);
    const session = await call('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': {
            binary: MINIBROWSER,
            // As Safari does: no sound before the player's gesture.
            args: ['--automation', '--autoplay-policy=deny'],
          },
        },
      },
    });
    const id = session.sessionId;
    return {
      send: (method, where, body) => call(method, `/session/${id}${where}`, body),
      async close() {
        await call('DELETE', `/session/${id}`).catch(() => {});
        driver.kill();
        await gone;
      },
    };
  } catch (error) {
    driver.kill();
    await gone;
    throw new Error(`${error.message}; WebKitWebDriver said: ${said}`);
  }
}

const pointer = (type, actions) => ({
  actions: [{ type: 'pointer', id: type, parameters: { pointerType: type }, actions }],
});
const at = (x, y) => ({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' });

export const webkit = {
  name: 'WebKitGTK',
  async start() {
    const display = await startDisplay('1400x1400x24');
    let session;
    try {
      session = await webdriverSession(display);
    } catch (error) {
      await display.close();
      throw error;
    }
    const { send } = session;
    // The page's function run by the driver, its value sent back as JSON.
    async function evaluate(fn, args) {
      const answer = JSON.parse(await send('POST', '/execute/async', {
        script: `const done = arguments[arguments.length - 1];
          (async () => (${fn.toString()})(...${JSON.stringify(args)}))()
            .then((value) => done(JSON.stringify({ value })), (error) => done(JSON.stringify({ error: String(error) })));`,
        args: [],
      }));
      if ('error' in answer) throw new Error(`in the page: ${answer.error}`);
      return answer.value;
    }
    // Its own catcher, the moment each load is done.
    const caught = async () => evaluate(catchProblems, []);
    await send('POST', '/timeouts', { script: patient(60000), pageLoad: patient(60000) });
    return {
      lacks: {
        touch: 'WebKitGTK on a desktop has no touch events (no ontouchstart), so no swipe or tap reaches the page',
        failedDecoding: 'WebKitGTK plays the page with these copies (its network library takes a body that ' +
          'does not decompress as it came, and may not ask for brotli at all): there is no failure to name',
      },
      async open(url, { width, height }) {
        // The window's frame takes its share of the window's size.
        await send('POST', '/window/rect', { width, height: height + 40 });
        await send('POST', '/url', { url });
        await caught();
        return {
          read: (fn, ...args) => evaluate(fn, args),
          key: (key) => send('POST', '/actions', {
            actions: [{ type: 'key', id: 'keys', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }],
          }),
          click: (x, y) => send('POST', '/actions', pointer('mouse', [
            at(x, y), { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }])),
          move: (x, y) => send('POST', '/actions', pointer('mouse', [at(x, y)])),
          touch: null,
          // The window minimised: the page hidden, as behind another app.
          leave: () => send('POST', '/window/minimize', {}),
          comeBack: () => send('POST', '/window/rect', { width, height: height + 40 }),
          async reload() {
            await send('POST', '/refresh', {});
            await caught();
          },
          problems: () => evaluate(() => window.brivetProblems || [], []),
          close: () => send('POST', '/url', { url: 'about:blank' }),
        };
      },
      async close() {
        await session.close();
        await display.close();
      },
    };
  },
};

export const ENGINES = [chromium, firefox, webkit];
