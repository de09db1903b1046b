// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Broken copies of the folder, as a host or an upload leaves them, and the
// line the page says for each: the table every engine's tests load.
import assert from 'node:assert/strict';
import { appendFileSync, cpSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { NOT_THE_GAMES, brokenScript, halveFile, removeFile, startHost } from './harness.mjs';

// Zeroes one file's bytes inside the packed data, where the script lists them.
export const zeroPacked = (name) => (dir) => {
  const script = readFileSync(path.join(dir, 'brivet.js'), 'utf8');
  // Emscripten 3.1.6 quotes the keys of that list, later releases do not.
  const entry = new RegExp(`"?filename"?:"([^"]*${name.replace('.', '\\.')})","?start"?:(\\d+),"?end"?:(\\d+)`)
    .exec(script);
  assert.ok(entry, `the script lists ${name}`);
  const data = readFileSync(path.join(dir, 'brivet.data'));
  data.fill(0, Number(entry[2]), Number(entry[3]));
  writeFileSync(path.join(dir, 'brivet.data'), data);
};
const EMPTY_MODULE = Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]);
// A host that sends some files as text/plain and tells the browser not to
// guess.
const plainText = (types) => (dir) => startHost(dir, { types, headers: { 'X-Content-Type-Options': 'nosniff' } });
// The page's own words when page.js, which says what failed, did not run.
const NO_SCRIPTS = "The page's scripts did not run: have the server send .js files as text/javascript, "
  + 'and copy the whole game folder to it again, then reload the page.';
const wrongType = (file, type, wanted) => `${file} is sent by the server as ${type}, which the browser does not `
  + `take for ${wanted === 'text/css' ? 'a style sheet' : 'a script'}: have the server send `
  + `.${file.split('.').pop()} files as ${wanted}, then reload the page.`;
const brokenCopy = (file, encoding) => `${file}: the server's compressed copy (${encoding}) does not decompress`;
// A compressed copy of the other kind.
const otherKind = (name, other) => (dir) => cpSync(path.join(dir, other), path.join(dir, name));
// The line's start; the rest of it is COPY_AGAIN unless the case says
// otherwise. A missing file on a host that answers with the page is
// `onFallback`. A case with a `host` of its own is served by it alone.
export const BROKEN = [
  { what: 'brivet.js missing', change: removeFile('brivet.js'),
    says: 'brivet.js is missing on the server (HTTP 404)', onFallback: NOT_THE_GAMES('brivet.js') },
  { what: 'brivet.js cut short', change: halveFile('brivet.js'),
    says: 'brivet.js is incomplete or damaged' },
  { what: 'brivet.wasm missing', change: removeFile('brivet.wasm'),
    says: 'brivet.wasm is missing on the server (HTTP 404)', onFallback: NOT_THE_GAMES('brivet.wasm') },
  { what: 'brivet.wasm cut short', change: halveFile('brivet.wasm'), says: 'brivet.wasm is damaged' },
  // A valid module, but with nothing of what the script needs.
  { what: 'brivet.wasm of another build',
    change: (dir) => writeFileSync(path.join(dir, 'brivet.wasm'), EMPTY_MODULE),
    says: 'brivet.wasm is not the one brivet.js was built with' },
  { what: 'brivet.data missing', change: removeFile('brivet.data'),
    says: 'brivet.data is missing on the server (HTTP 404)', onFallback: NOT_THE_GAMES('brivet.data') },
  { what: 'brivet.data cut short', change: halveFile('brivet.data'),
    says: /^brivet\.data is incomplete \((\d+) of (\d+) bytes\)$/ },
  { what: 'brivet.data of another build',
    change: (dir) => appendFileSync(path.join(dir, 'brivet.data'), Buffer.alloc(1000)),
    says: 'brivet.data is not the one brivet.js was built with' },
  // The browser cannot decode it while the page loads, so the program never
  // starts.
  { what: 'a picture in brivet.data that cannot be decoded', change: zeroPacked('img/game.png'),
    says: 'brivet.data is damaged (img/game.png in it cannot be read)' },
  // The page's own scripts, which the loader cannot watch.
  { what: 'numbers.js missing', ...brokenScript('numbers.js').missing },
  { what: 'numbers.js cut short', ...brokenScript('numbers.js').cutShort },
  { what: 'loader.js missing', ...brokenScript('loader.js').missing },
  // The first script: nothing runs to say what failed, but the page's words.
  { what: 'page.js missing', change: removeFile('page.js'), says: NO_SCRIPTS, ending: '' },
  { what: 'page.js cut short', change: halveFile('page.js'), says: NO_SCRIPTS, ending: '' },
  { what: 'page.css missing', ...brokenScript('page.css').missing },
  // A host that sends what it does not know as text/plain, with nosniff.
  { what: 'every script sent as text/plain', change: null, says: NO_SCRIPTS, ending: '',
    host: { name: 'a host that says nosniff', start: plainText({ '.js': 'text/plain' }) } },
  { what: 'brivet.js sent as text/plain', change: null,
    says: wrongType('brivet.js', 'text/plain', 'text/javascript'), ending: '',
    host: { name: 'a host that says nosniff', start: plainText({ 'brivet.js': 'text/plain' }) } },
  { what: 'storage.js sent as text/plain', change: null,
    says: wrongType('storage.js', 'text/plain', 'text/javascript'), ending: '',
    host: { name: 'a host that says nosniff', start: plainText({ 'storage.js': 'text/plain' }) } },
  { what: 'page.css sent as text/plain', change: null,
    says: wrongType('page.css', 'text/plain', 'text/css'), ending: '',
    host: { name: 'a host that says nosniff', start: plainText({ '.css': 'text/plain' }) } },
  // Compressed copies that do not decompress: broken, or labelled wrong. An
  // engine may take such a body as it came (`needs` names that for the
  // engines' table).
  { what: 'brivet.data.br that is gzip', change: otherKind('brivet.data.br', 'brivet.data.gz'),
    says: brokenCopy('brivet.data', 'br'), needs: ['failedDecoding'],
    host: { name: 'a host that sends the compressed copies', start: (dir) => startHost(dir, { compressed: true }) } },
  { what: 'storage.js.br that is gzip', change: otherKind('storage.js.br', 'storage.js.gz'), says: brokenCopy('storage.js', 'br'), needs: ['failedDecoding'],
    host: { name: 'a host that sends the compressed copies', start: (dir) => startHost(dir, { compressed: true }) } },
  { what: 'brivet.wasm labelled gzip', change: null, says: brokenCopy('brivet.wasm', 'gzip'), needs: ['failedDecoding'],
    host: { name: 'a host that labels it wrong', start: (dir) => startHost(dir, { mislabel: { 'brivet.wasm': 'gzip' } }) } },
  { what: 'brivet.data cut off by the network', change: () => {}, cutOff: 'brivet.data',
    says: 'brivet.data could not be downloaded',
    ending: ': check the connection, then reload the page.' },
];
