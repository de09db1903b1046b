// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The folder is the same byte for byte wherever its sources lie, and a
// compressed copy beside a file is made anew when it is not that file's,
// whatever its date.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, utimesSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { brotliCompressSync, brotliDecompressSync } from 'node:zlib';
import { patient, SITE_DIR, SOURCE_DIR } from './harness.mjs';

// The sources as git has them (or the tree, outside a checkout), copied
// to a folder of another name and depth.
function copySources(to) {
  let files = null;
  try {
    files = execFileSync('git', ['-C', SOURCE_DIR, 'ls-files', '-z', '-co', '--exclude-standard'])
      .toString().split('\0').filter((name) => name && !name.startsWith('build/'));
  } catch {
    files = null;
  }
  if (!files) {
    cpSync(SOURCE_DIR, to, {
      recursive: true,
      filter: (from) => !/^(build|\.git)(\/|$)|(^|\/)node_modules(\/|$)/.test(path.relative(SOURCE_DIR, from)),
    });
    return;
  }
  for (const name of files) {
    const from = path.join(SOURCE_DIR, name);
    try {
      cpSync(from, path.join(to, name), { preserveTimestamps: true });
    } catch {
      // a file git knows but the tree no longer has
    }
  }
}

const build = (source) => execFileSync(path.join(source, 'tools/web'), ['build'], {
  env: { ...process.env, JOBS: process.env.JOBS || '4' }, stdio: ['ignore', 'ignore', 'pipe'],
  timeout: patient(300000),
});

describe('the same sources build the same folder', { timeout: patient(600000) }, () => {
  test('built elsewhere, every file is the same, and a stale compressed copy is made anew', () => {
    const root = mkdtempSync(path.join(tmpdir(), 'brivet-rebuild-'));
    try {
      const source = path.join(root, 'another', 'brivet-sources');
      mkdirSync(source, { recursive: true });
      copySources(source);
      build(source);
      const site = path.join(source, 'build/web');
      const names = readdirSync(SITE_DIR).sort();
      assert.deepEqual(readdirSync(site).sort(), names);
      const differ = names.filter((name) => !readFileSync(path.join(site, name))
        .equals(readFileSync(path.join(SITE_DIR, name))));
      assert.deepEqual(differ, []);
      // Another build's data of the same size, compressed, and newer than
      // the file it lies beside.
      const data = path.join(site, 'brivet.data');
      const other = readFileSync(data);
      other[other.length - 1] ^= 0xff;
      writeFileSync(`${data}.br`, brotliCompressSync(other));
      const later = new Date(Date.now() + 60000);
      utimesSync(`${data}.br`, later, later);
      build(source);
      assert.ok(brotliDecompressSync(readFileSync(`${data}.br`)).equals(readFileSync(data)),
        'brivet.data.br is brivet.data');
    } finally {
      rmSync(root, { recursive: true, force: true });
    }
  });
});
