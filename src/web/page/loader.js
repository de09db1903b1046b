// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Loads the game's three files and starts it, or says in one line which file
// failed and what to do. Where a service worker can run, the folder's files
// are kept for playing with no network (sw.js).
(function () {
  'use strict';
  var Module = window.Module;
  var FILES = { script: 'brivet.js', wasm: 'brivet.wasm', data: 'brivet.data' };
  var COPY_AGAIN = 'copy the whole game folder to the server again, then reload the page.';
  var failed = false;

  // The one line the page shows; nothing the program or the browser says
  // afterwards replaces it.
  function fail(line) {
    if (failed) return;
    failed = true;
    if (Module.onFailure) {
      Module.onFailure(line);
    } else {
      document.getElementById('status').textContent = line;
    }
  }
  // Until the program runs, what is written on its streams is the loading's
  // own talk, kept to the console; a file of the data that the browser could
  // not decode means a damaged brivet.data.
  var PRELOAD_FAILED = /^Preloading file (.*) failed$/;
  ['setStatus', 'print', 'printErr', 'onAbort'].forEach(function (hook) {
    var pageHook = Module[hook];
    Module[hook] = function (text) {
      var written = hook === 'print' || hook === 'printErr';
      if (written && (failed || !Module.calledRun)) {
        (hook === 'print' ? console.log : console.error)(text);
        var found = PRELOAD_FAILED.exec(text);
        if (found) {
          fail(damaged(FILES.data, 'damaged (' + found[1].split('/').slice(-2).join('/') +
            ' in it cannot be read)'));
        }
        return;
      }
      if (!failed && pageHook) pageHook(text);
    };
  });

  function missing(file, status) {
    return file + ' is missing on the server (HTTP ' + status + '): ' + COPY_AGAIN;
  }
  function damaged(file, why) {
    return file + ' is ' + why + ': ' + COPY_AGAIN;
  }
  function unreachable(file) {
    return file + ' could not be downloaded: check the connection, then reload the page.';
  }

  // A failed download carries the line that says so.
  function Failure(line) { this.line = line; }

  // Downloads every file at once, counting the bytes for the status line;
  // `cache: 'no-cache'` asks the server whether the browser's copy is still
  // its file, so that no file of an older build comes along.
  var progress = { loaded: {}, total: {} };
  function showProgress() {
    var loaded = 0, total = 0;
    Object.keys(FILES).forEach(function (key) {
      loaded += progress.loaded[key] || 0;
      total += progress.total[key] || 0;
    });
    var percent = total > 0 && loaded <= total ? ' ' + Math.floor(100 * loaded / total) + ' %' : '';
    Module.setStatus('Downloading…' + percent);
  }
  function download(key) {
    var file = FILES[key];
    return fetch(file, { cache: 'no-cache', credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Failure(missing(file, response.status));
      progress.total[key] = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var parts = [];
      var length = 0;
      return (function next() {
        return reader.read().then(function (part) {
          if (part.done) {
            var bytes = new Uint8Array(length);
            var at = 0;
            parts.forEach(function (chunk) { bytes.set(chunk, at); at += chunk.length; });
            return bytes.buffer;
          }
          parts.push(part.value);
          length += part.value.length;
          progress.loaded[key] = length;
          showProgress();
          return next();
        });
      })();
    }, function () {
      throw new Failure(unreachable(file));
    }).catch(function (error) {
      throw error instanceof Failure ? error : new Failure(unreachable(file));
    });
  }

  // Where a service worker can run: on a visit under an older build's files,
  // a newer build found on the server takes over before the game starts, and
  // the page loads again from it. Without a network, or where no worker can
  // run, the game starts from what there is.
  var UPDATE_WAIT_MS = 3000;
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return Promise.resolve();
    var workers = navigator.serviceWorker;
    return workers.register('sw.js').then(function (registration) {
      if (!workers.controller) return null;
      return within(registration.update(), UPDATE_WAIT_MS).then(function () {
        var next = registration.installing || registration.waiting;
        if (!next) return null;
        Module.setStatus('Updating…');
        return within(installed(next), UPDATE_WAIT_MS * 4).then(function () {
          if (next.state !== 'installed') return null;
          return within(new Promise(function (resolve) {
            workers.addEventListener('controllerchange', resolve);
            next.postMessage('take over');
          }), UPDATE_WAIT_MS * 4).then(function () {
            location.reload();
            return new Promise(function () {});
          });
        });
      });
    }).catch(function (error) {
      console.log('brivet starts from the files it has: ' + error);
    });
  }
  function installed(worker) {
    return new Promise(function (resolve) {
      function check() {
        if (worker.state !== 'installing') resolve();
      }
      worker.addEventListener('statechange', check);
      check();
    });
  }
  function within(promise, ms) {
    return Promise.race([promise, new Promise(function (resolve, reject) {
      setTimeout(function () { reject(new Error('no answer in ' + ms + ' ms')); }, ms);
    })]);
  }

  // The program's hooks into its loading: the data and the compiled module
  // come from the downloads above, checked against what the script expects.
  function start(script, wasm, data) {
    Module.getPreloadedPackage = function (name, size) {
      if (data.byteLength !== size) {
        fail(damaged(FILES.data, data.byteLength < size
          ? 'incomplete (' + data.byteLength + ' of ' + size + ' bytes)'
          : 'not the one ' + FILES.script + ' was built with'));
        Module.noInitialRun = true;
        throw new Error(FILES.data + ': ' + data.byteLength + ' bytes, ' + size + ' expected');
      }
      return data;
    };
    // Compiled from the downloaded bytes, so the type the server gives the
    // file does not matter (the module is small: streaming gains nothing).
    // A module that compiles but lacks what the script asks of it is
    // another build's.
    Module.instantiateWasm = function (imports, receive) {
      WebAssembly.instantiate(wasm, imports).then(function (result) {
        try {
          receive(result.instance, result.module);
        } catch (error) {
          throw new WebAssembly.LinkError(String(error));
        }
      }).catch(function (error) {
        fail(damaged(FILES.wasm, error instanceof WebAssembly.LinkError
          ? 'not the one ' + FILES.script + ' was built with' : 'damaged'));
      });
      return {};
    };
    var url = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
    var tag = document.createElement('script');
    tag.src = url;
    // The script ends with the page's hooks: without them, it stopped short.
    tag.onload = function () {
      URL.revokeObjectURL(url);
      if (!Module.brivet) fail(damaged(FILES.script, 'incomplete or damaged'));
    };
    document.body.appendChild(tag);
  }

  // The game's tick count, or -1 while the program has not started.
  function ticks() {
    try {
      return Module.calledRun ? Module.brivet.ticks() : -1;
    } catch (error) {
      return -1;
    }
  }

  // An error outside the game's loop (a sound the browser could not decode,
  // say, which may come before the first tick) leaves the game playing: only
  // a program that never ran, or a loop that no longer ticks, is called
  // stopped.
  var LOOK_MS = 500;
  function onError() {
    if (failed || !Module.brivet) return;
    if (ticks() < 0) {
      Module.onAbort();
      return;
    }
    (function look() {
      if (document.hidden) {
        setTimeout(look, LOOK_MS);
        return;
      }
      var before = ticks();
      setTimeout(function () {
        if (document.hidden) look();
        else if (ticks() === before) Module.onAbort();
      }, LOOK_MS);
    })();
  }
  window.addEventListener('error', onError);
  window.addEventListener('unhandledrejection', onError);

  // The downloads start at once, from the files this page came with; they
  // are used once the worker has found no newer build.
  showProgress();
  var downloads = Promise.all([download('script'), download('wasm'), download('data')]);
  downloads.catch(function () {});
  keepOffline().then(function () {
    return downloads;
  }).then(function (files) {
    start(new TextDecoder().decode(files[0]), files[1], files[2]);
  }, function (error) {
    fail(error instanceof Failure ? error.line : String(error));
  });
})();
