// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// A script of the recorded games' form (tests/game/replay.h) played by the
// real page, in Chromium, on a test clock that runs a tick whenever the test
// takes one; the log written as the desktop's player writes it
// (tests/web/desktop_game.cpp), and one line a tick of what the player sees.
// The page is driven only by the keys' and the pointer's own events and read
// only through its read-outs (Module.brivet).
import { execFile, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import {
  patient, CELL, COMMAND, EVENT, HEIGHT, PHASE, ROWS, SOURCE_DIR, TICK_MS, WIDTH, freshTab, read, waitFor,
} from './harness.mjs';

// The scripts' names of the commands, and the key that gives each.
const COMMAND_NAMES = {
  new: COMMAND.new_game, up: COMMAND.up, down: COMMAND.down, left: COMMAND.left,
  right: COMMAND.right, swap: COMMAND.swap, pause: COMMAND.pause, quake: COMMAND.quake,
};
const COMMAND_KEYS = {
  [COMMAND.new_game]: 's', [COMMAND.up]: 'ArrowUp', [COMMAND.down]: 'ArrowDown',
  [COMMAND.left]: 'ArrowLeft', [COMMAND.right]: 'ArrowRight', [COMMAND.swap]: 'Space',
  [COMMAND.pause]: 'p', [COMMAND.quake]: 'e',
};
// At most this many ticks between two reads of the journal, which keeps
// the latest 1024 events.
const TICKS_A_READ = 100;
const EVENT_NAMES = Object.fromEntries(Object.entries(EVENT).map(([name, code]) => [code, name]));
const PHASE_NAMES = Object.fromEntries(Object.entries(PHASE).map(([name, code]) => [code, name]));

// Installed before the page's scripts run: the clock that time() reads stands
// at the seed, and the page's clock and its animation frames move only when
// the test moves them.
function installTestClock(seedMs, tickMs) {
  let now = 0;
  let frames = [];
  Date.now = () => seedMs;
  performance.now = () => now;
  window.requestAnimationFrame = (callback) => frames.push(callback);
  window.cancelAnimationFrame = () => {};
  // FNV-1a, 64 bits, in two halves: its prime is 2^40 + 435.
  let traceHigh = 0xcbf29ce4;
  let traceLow = 0x84222325;
  let heardFrom = 0;
  let lead = 0;
  const game = () => Module.brivet;
  // The frame callbacks the page asked for, `ms` after the last call.
  const frame = (ms) => {
    now += ms;
    const due = frames;
    frames = [];
    for (const callback of due) callback(now);
  };
  // Everything a rule can change, in the desktop player's order.
  const addRecord = () => {
    const b = game();
    const values = [b.phase()];
    for (const column of b.board()) {
      for (const cell of column) values.push(cell.color, cell.falling, cell.moved, cell.burst, cell.matched);
    }
    const cursor = b.cursor();
    const counters = b.counters();
    values.push(b.colorCount(), cursor.col, cursor.row, b.score(), b.shownScore(), b.gameTicks(),
      b.quake().ready, b.shake(), counters.gravity, counters.hurry, counters.spawn, counters.burst);
    for (const value of values) {
      const bits = value >>> 0;
      for (let shift = 0; shift < 32; shift += 8) {
        const low = (traceLow ^ ((bits >>> shift) & 0xff)) >>> 0;
        const product = low * 435;
        traceLow = product >>> 0;
        traceHigh = (Math.imul(traceHigh, 435) + Math.floor(product / 0x100000000) + (low << 8)) >>> 0;
      }
    }
  };
  // The frame's red, green and blue, row by row, in base 64.
  const frameRgb = () => {
    const canvas = Module.canvas;
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < rgba.length; i += 4) binary += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return btoa(binary);
  };
  const tickLine = () => {
    const b = game();
    const cursor = b.cursor();
    const cells = b.board().map((column) => column.map((cell) => `${cell.color}${cell.burst}`).join('')).join('');
    return `${b.ticks() - lead} phase ${b.phase()} cursor ${cursor.col} ${cursor.row} ` +
      `shown ${b.shownScore()} board ${cells}`;
  };
  window.testGame = {
    // Lets the program run what it runs at start-up; the script's ticks
    // are counted from here.
    takeOver() {
      frame(0);
      lead = game().ticks();
      heardFrom = game().eventCount();
      return lead;
    },
    // `count` ticks, one a frame; with `lines`, a line a tick; the frames
    // of every `frameEvery`-th tick; and the events they brought.
    ticks(count, lines, frameEvery) {
      const written = [];
      const frames = {};
      for (let i = 0; i < count; i++) {
        const before = game().ticks();
        frame(tickMs);
        if (game().ticks() !== before + 1) {
          throw new Error(`${game().ticks() - before} ticks ran in one period of the test clock`);
        }
        addRecord();
        if (lines) written.push(tickLine());
        const tick = game().ticks() - lead;
        if (frameEvery && tick % frameEvery === 0) frames[tick] = frameRgb();
      }
      return { lines: written, frames, heard: this.heard() };
    },
    // The input that waits in the page's queue, taken by the loop with no
    // tick; and the events it brought.
    takeInput() {
      const before = game().ticks();
      frame(0);
      if (game().ticks() !== before) throw new Error('a tick ran with the input');
      addRecord();
      return this.heard();
    },
    // The events since the last call, their ticks the script's.
    heard() {
      const events = game().events(heardFrom);
      if (events.length && events[0].n !== heardFrom) throw new Error('events were lost from the journal');
      heardFrom = game().eventCount();
      return events.map((event) => ({ ...event, tick: event.tick - lead }));
    },
    final() {
      const b = game();
      return {
        phase: b.phase(), score: b.score(), shown: b.shownScore(), ticks: b.gameTicks(),
        quakeReady: b.quake().ready, shake: b.shake(), cursor: b.cursor(), colors: b.colorCount(),
        counters: b.counters(), board: b.board(),
        trace: traceHigh.toString(16).padStart(8, '0') + traceLow.toString(16).padStart(8, '0'),
      };
    },
  };
}

// The events of one step, one a line; a score roll of consecutive ticks is
// one line with the ticks it spans.
function writeHeard(heard) {
  let out = '';
  for (let i = 0; i < heard.length; i++) {
    const e = heard[i];
    if (e.type === EVENT.score_step) {
      let last = i;
      while (last + 1 < heard.length && heard[last + 1].type === EVENT.score_step &&
        heard[last + 1].tick === heard[last].tick + 1) last++;
      if (last > i) {
        out += `  t${e.tick}-${heard[last].tick} score_step\n`;
        i = last;
        continue;
      }
    }
    out += `  t${e.tick} ${EVENT_NAMES[e.type] ?? `event ${e.type}`}`;
    if (e.type === EVENT.clear) out += ` ${e.points} ${e.count} ${e.col} ${e.row} score ${e.score}`;
    else if (e.type === EVENT.quake) out += ` score ${e.score}`;
    out += '\n';
  }
  return out;
}

function cellToken(cell) {
  if (!cell.color && !cell.falling && !cell.moved && !cell.burst && !cell.matched) return '.';
  const flag = (value, letter) => (value ? (value === 1 ? letter : `${letter}${value}`) : '');
  return `${cell.color}${flag(cell.falling, 'f')}${flag(cell.moved, 'm')}` +
    `${cell.burst ? `b${cell.burst}` : ''}${flag(cell.matched, 'x')}`;
}

function writeFinal(f) {
  let out = `  final phase ${PHASE_NAMES[f.phase] ?? f.phase} score ${f.score} shown ${f.shown} ` +
    `ticks ${f.ticks} quake_ready ${f.quakeReady} shake ${f.shake}\n`;
  out += `  final cursor ${f.cursor.col} ${f.cursor.row} colors ${f.colors}\n`;
  out += `  final counters gravity ${f.counters.gravity} hurry ${f.counters.hurry} ` +
    `spawn ${f.counters.spawn} burst ${f.counters.burst}\n`;
  for (let row = 0; row < ROWS; row++) {
    let line = `  row ${String(row).padStart(2)} `;
    for (const column of f.board) {
      const token = cellToken(column[row]);
      line += token.padEnd(Math.max(token.length + 1, 5));
    }
    out += `${line.trimEnd()}\n`;
  }
  return `${out}  trace ${f.trace}\n`;
}

// One step of the script: the ticks, then the command (its code, col and
// row), unless it is `end`.
function parseStep(line) {
  const [ticks, name, ...rest] = line.trim().split(/\s+/);
  const step = { ticks: Number(ticks), end: name === 'end', type: COMMAND_NAMES[name], col: 0, row: 0 };
  const numbers = rest.map(Number);
  if (!Number.isInteger(step.ticks) || step.ticks < 0 || !numbers.every(Number.isInteger)) return null;
  if (name === 'point' && rest.length === 2) return { ...step, type: COMMAND.point, col: numbers[0], row: numbers[1] };
  if (name === 'code' && rest.length === 1) return { ...step, type: numbers[0] };
  return (step.end || step.type !== undefined) && rest.length === 0 ? step : null;
}

export const scriptSeed = (script) => Number(/^seed (\d+)$/m.exec(script)[1]);

// The pointer over the cell's middle, held within the picture, at a game
// pixel's middle in CSS pixels, where the picture lies now: the page fits
// its layout to the panel's words as they change, and it is fitted first, so
// that a fit still to come cannot move the picture between the aim and the
// pointer's move.
async function pointAt(page, step) {
  const box = await read(page, () => {
    Module.scale();
    const rect = Module.canvas.getBoundingClientRect();
    return { left: rect.left, top: rect.top, scale: rect.width / Module.canvas.width };
  });
  const clamp = (value, size) => Math.min(Math.max(value, 0), size - 1);
  const x = clamp(step.col * CELL + CELL / 2, WIDTH);
  const y = clamp(step.row * CELL + CELL / 2, HEIGHT);
  await page.mouse.move(box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale);
}

// What the page says when it has stopped for good (a fault, or the game
// ended by Escape), or null while it plays.
const stoppedPage = (page) => read(page, () => (document.getElementById('again').hidden ? null
  : `${document.getElementById('status').textContent.trim()} ` +
    `${document.getElementById('problem').textContent.trim()}`.trim()));

// Plays `script` in a new tab of `browser` at `url`: gives the log, the
// lines of every tick with `tickLines`, the frames of every
// `frameEvery`-th tick (by tick, RGB) and the ticks run before the script.
export async function playInPage(browser, url, script, { tickLines = false, frameEvery = 0 } = {}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  try {
    await freshTab(page);
    await page.setViewport({ width: 600, height: 1200 });
    await page.evaluateOnNewDocument(installTestClock, scriptSeed(script) * 1000, TICK_MS);
    await page.goto(url, { waitUntil: 'load' });
    await waitFor(() => read(page, () => !!window.Module && !!Module.brivet &&
      !!Module.calledRun && Module.brivet.phase() >= 0), 'the program started');
    const lead = await read(page, () => testGame.takeOver());
    let log = '';
    const lines = [];
    const frames = new Map();
    for (const line of script.split('\n').slice(0, -1)) {
      if (line.startsWith('  ')) continue;
      log += `${line}\n`;
      if (line === '' || line.startsWith('#') || line.startsWith('seed ')) continue;
      const step = parseStep(line);
      if (!step) throw new Error(`not a command: ${line}`);
      // In pieces, so that the journal never drops an event between reads.
      const heard = [];
      for (let done = 0; done < step.ticks; done += TICKS_A_READ) {
        const count = Math.min(TICKS_A_READ, step.ticks - done);
        const ran = await read(page, (n, withLines, every) => testGame.ticks(n, withLines, every),
          count, tickLines, frameEvery);
        lines.push(...ran.lines);
        for (const [tick, rgb] of Object.entries(ran.frames)) frames.set(Number(tick), Buffer.from(rgb, 'base64'));
        heard.push(...ran.heard);
      }
      if (!step.end) {
        // As the desktop's player does: the key or the pointer that gives the
        // command, and no input for a code none gives, which the game ignores.
        if (step.type === COMMAND.tick) throw new Error(`a tick is no input the page takes: ${line}`);
        if (step.type === COMMAND.point) await pointAt(page, step);
        else if (COMMAND_KEYS[step.type]) await page.keyboard.press(COMMAND_KEYS[step.type]);
        heard.push(...await read(page, () => testGame.takeInput()));
      }
      log += writeHeard(heard);
    }
    log += writeFinal(await read(page, () => testGame.final()));
    if (problems.length) throw new Error(`the page failed: ${problems.join('; ')}`);
    const stopped = await stoppedPage(page);
    if (stopped !== null) throw new Error(`the page stopped while the game played: ${stopped}`);
    return { log, lines, frames, lead };
  } finally {
    await page.close();
  }
}

// The desktop's player (tests/web/desktop_game.cpp), built by tools/web test.
const DESKTOP_GAME = process.env.BRIVET_DESKTOP_GAME ||
  path.join(SOURCE_DIR, 'build/normal/tests/web/desktop_game');

// Plays `script` on the desktop after `lead` ticks: its log, with
// `tickLines` a line a tick, and the frames of every `frameEvery`-th tick.
// SDL's dummy video draws in 256 colours, so frames are drawn on an X
// server of their own in true colour, as on a player's screen.
export async function playOnDesktop(script, { lead = 0, tickLines = false, frameEvery = 0 } = {}) {
  if (!existsSync(DESKTOP_GAME)) throw new Error(`no ${DESKTOP_GAME}: tools/web test builds it`);
  const dir = mkdtempSync(path.join(tmpdir(), 'brivet-desktop-game-'));
  let display = null;
  try {
    const scriptFile = path.join(dir, 'script.txt');
    const linesFile = path.join(dir, 'ticks.txt');
    writeFileSync(scriptFile, script);
    const args = [scriptFile, '--lead', String(lead), ...(tickLines ? ['--ticks', linesFile] : []),
      ...(frameEvery ? ['--frames', String(frameEvery), dir] : [])];
    if (frameEvery) display = await startDisplay();
    const { stdout } = await promisify(execFile)(DESKTOP_GAME, args, {
      env: {
        ...process.env, SDL_AUDIODRIVER: 'dummy',
        ...(display ? { SDL_VIDEODRIVER: 'x11', DISPLAY: display.name } : { SDL_VIDEODRIVER: 'dummy' }),
      },
      maxBuffer: 64 * 1024 * 1024,
      timeout: patient(120000),
    });
    const lines = tickLines ? readFileSync(linesFile, 'utf8').split('\n').slice(0, -1) : [];
    const frames = new Map(readdirSync(dir).filter((name) => name.endsWith('.rgb'))
      .map((name) => [Number.parseInt(name, 10), readFileSync(path.join(dir, name))]));
    return { log: stdout, lines, frames };
  } finally {
    await display?.close();
    rmSync(dir, { recursive: true, force: true });
  }
}

// Xvfb on a display number it picks itself and writes to its fd 3: games
// played side by side, or beside another X server, each get their own.
export async function startDisplay(size = '640x640x24') {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', size, '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let said = '';
  let errors = '';
  server.stderr.on('data', (chunk) => { errors += chunk; });
  const number = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('Xvfb gave no display in time')), patient(30000));
    server.stdio[3].on('data', (chunk) => {
      said += chunk;
      if (said.includes('\n')) {
        clearTimeout(timer);
        resolve(said.trim());
      }
    });
    server.on('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    server.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb ended (${code}): ${errors}`));
    });
  }).catch((error) => {
    server.kill();
    throw error;
  });
  // Closed only once it has gone: a server on its way out still holds its
  // display's sockets while a new one may take the number.
  const gone = new Promise((resolve) => server.once('exit', resolve));
  return {
    name: `:${number}`,
    close: () => {
      server.kill();
      return gone;
    },
  };
}

// The first line where two texts differ, with its number, or null.
export function firstDifference(want, got) {
  const a = want.split('\n');
  const b = got.split('\n');
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    if (a[i] !== b[i]) return { line: i + 1, want: a[i] ?? '(end)', got: b[i] ?? '(end)' };
  }
  return null;
}

// A random game of at least `ticks` ticks as a script, from `seed` (which
// makes the generator of this script, the game's own seed among it): a new
// game, then moves, swaps and points at random moments, now and then a pause
// and its end, an earthquake, a new game.
export function randomScript(seed, ticks) {
  let state = seed >>> 0;
  // mulberry32
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 0x100000000;
  };
  const below = (n) => Math.floor(next() * n);
  const COMMANDS = [['up', 10], ['down', 10], ['left', 10], ['right', 10], ['swap', 25], ['point', 25],
    ['pause', 2], ['quake', 1], ['new', 0.5]];
  const total = COMMANDS.reduce((sum, [, weight]) => sum + weight, 0);
  const pick = () => {
    let at = next() * total;
    for (const [name, weight] of COMMANDS) if ((at -= weight) < 0) return name;
    return COMMANDS[0][0];
  };
  const lines = [`# random game ${seed}`, `seed ${below(2 ** 32)}`, `${below(30)} new`];
  let ran = 0;
  while (ran < ticks) {
    const gap = next() < 0.3 ? 0 : below(12);
    ran += gap;
    const name = pick();
    if (name === 'point') {
      lines.push(`${gap} point ${below(8) - 1} ${below(18) - 1}`);
    } else if (name === 'pause') {
      // Held a while, then let go.
      const held = below(40);
      ran += held;
      lines.push(`${gap} pause`, `${held} pause`);
    } else {
      lines.push(`${gap} ${name}`);
    }
  }
  lines.push('0 end');
  return `${lines.join('\n')}\n`;
}

// A script's steps as playInPage takes them, for players of their own (the
// kept games' test): each { ticks, end, type, col, row }.
export function scriptSteps(script) {
  const steps = [];
  for (const line of script.split('\n')) {
    if (line === '' || line.startsWith('  ') || line.startsWith('#') || line.startsWith('seed ')) continue;
    const step = parseStep(line);
    if (!step) throw new Error(`not a command: ${line}`);
    steps.push(step);
  }
  return steps;
}

// The input of a step, as playInPage gives it: its key or the pointer,
// nothing for a code no input gives.
export async function giveInput(page, step) {
  if (step.type === COMMAND.tick) throw new Error('a tick is no input the page takes');
  if (step.type === COMMAND.point) await pointAt(page, step);
  else if (COMMAND_KEYS[step.type]) await page.keyboard.press(COMMAND_KEYS[step.type]);
}
