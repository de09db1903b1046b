// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Loads the game's files and starts it, or says in one line which file
// failed and what to do. The music follows once the game has started (it
// is the largest file by far). Where a service worker can run, the folder's
// files are kept for playing with no network (sw.js); the page, its script,
// its program, its data and its music are always of one build.
(function () {
  'use strict';
  // A page file before this one failed, and said so.
  if (!BrivetPage.ready()) return;
  var Module = window.Module;
  // The music lies beside the page; the program asks for it in its data
  // folder.
  var MUSIC_FILE = BRIVET_NUMBERS.MUSIC_FILE;
  var FILES = {
    script: 'brivet.js', wasm: 'brivet.wasm', data: 'brivet.data', music: MUSIC_FILE.split('/').pop()
  };
  var failed = false;

  // The one line the page shows; nothing the program or the browser says
  // afterwards replaces it.
  function fail(line) {
    if (failed) return;
    failed = true;
    // The server's policy has said what the game cannot do.
    if (BrivetPage.refusal) return;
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
    return BrivetPage.copyAgain(file, 'is missing on the server (HTTP ' + status + ')');
  }
  function damaged(file, why) {
    return BrivetPage.copyAgain(file, 'is ' + why);
  }
  function unreachable(file) {
    return file + ' could not be downloaded: check the connection, then reload the page.';
  }
  function otherBuild(file) {
    return file + ' is of another build of the game than this page: reload the page.';
  }
  function notTheGames(file) {
    return BrivetPage.copyAgain(file, BrivetPage.NOT_THE_GAMES);
  }

  // A failed download carries the line that says so.
  function Failure(line) { this.line = line; }

  // Every file this page downloads is of the build the page is: the
  // worker that served the page names its build on the page and on every
  // file; a page the server sent has files the server sends.
  var BUILD_HEADER = 'X-Brivet-Build';
  var pageBuild = document.documentElement.getAttribute('data-brivet-build');
  var pageWorker = navigator.serviceWorker ? navigator.serviceWorker.controller : null;

  // A page the server sent in place of a file (BrivetPage.isPage).
  function isPage(bytes) {
    var start = new Uint8Array(bytes, 0, Math.min(bytes.byteLength, 64));
    return BrivetPage.isPage(String.fromCharCode.apply(null, start));
  }

  // Downloads a file, counting its bytes for the status line where `counted`;
  // `cache: 'no-cache'` asks the server whether the browser's copy is still
  // its file, so that no file of an older build comes along.
  var progress = { loaded: {}, total: {} };
  // What has not come yet, by key: a download that stalls for a second
  // says which files it waits for.
  var pending = {};
  var lastProgress = 0;
  var WAIT_WORDS_MS = 1000;
  function waitWords() {
    var files = Object.keys(pending).filter(function (key) { return key !== 'music'; });
    if (failed || !files.length) return false;
    if (performance.now() - lastProgress >= WAIT_WORDS_MS) {
      Module.setStatus('Waiting for the server to send ' + files.map(function (key) {
        return FILES[key];
      }).join(', ') + '…');
    }
    return true;
  }
  function showProgress() {
    lastProgress = performance.now();
    var loaded = 0, total = 0;
    Object.keys(progress.total).forEach(function (key) {
      loaded += progress.loaded[key] || 0;
      total += progress.total[key];
    });
    var percent = total > 0 && loaded <= total ? ' ' + Math.floor(100 * loaded / total) + ' %' : '';
    Module.setStatus('Downloading…' + percent);
  }
  // A page the server sent carries no build: a worker that took it over
  // while it loaded (its first visit's, done keeping the folder) is of its
  // build if it keeps the very program script this page runs.
  var scriptBytes = null;
  function sameBytes(one, other) {
    var a = new Uint8Array(one), b = new Uint8Array(other);
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }
  function buildOf(file, response) {
    var build = response.headers.get(BUILD_HEADER);
    if (response.status !== 409 && build === pageBuild) return Promise.resolve(response);
    var adopted = response.status !== 409 && pageBuild === null && build && scriptBytes
      ? fetch(FILES.script, { cache: 'no-cache', credentials: 'same-origin' }).then(function (kept) {
        return kept.headers.get(BUILD_HEADER) === build && kept.arrayBuffer().then(function (bytes) {
          return sameBytes(bytes, scriptBytes);
        });
      }) : Promise.resolve(false);
    return adopted.then(function (same) {
      if (!same) throw new Failure(otherBuild(file));
      pageBuild = build;
      return response;
    });
  }
  function download(key, counted, again) {
    var file = FILES[key];
    var encoding = null;
    pending[key] = true;
    return fetch(file, { cache: 'no-cache', credentials: 'same-origin' }).then(function (response) {
      return buildOf(file, response);
    }, function () {
      throw new Failure(unreachable(file));
    }).then(function (response) {
      if (!response.ok) throw new Failure(missing(file, response.status));
      encoding = response.headers.get('Content-Encoding');
      // A compressed file's length on the wire is not its length.
      var total = response.headers.get('Content-Encoding') ? 0
        : Number(response.headers.get('Content-Length'));
      if (counted) progress.total[key] = total || 0;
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
          if (counted) {
            progress.loaded[key] = length;
            showProgress();
          }
          return next();
        });
      })();
    }).then(function (bytes) {
      if (isPage(bytes)) throw new Failure(notTheGames(file));
      // The worker that served the page has given way to another build's.
      // (A page the server sent may be taken over by its first visit's
      // worker once that has kept the folder: what it downloaded came from
      // the server all the same.)
      if (pageWorker && navigator.serviceWorker.controller !== pageWorker) {
        throw new Failure(otherBuild(file));
      }
      delete pending[key];
      return bytes;
    }).catch(function (error) {
      delete pending[key];
      if (error instanceof Failure) throw error;
      // A compressed body that broke off is asked for once more, in case
      // the connection dropped; broken twice, the server's copy is.
      if (encoding && !again) return download(key, counted, true);
      throw new Failure(encoding ? BrivetPage.brokenCopy(file, encoding) : unreachable(file));
    });
  }

  // Where a service worker can run, a newer build that it has already kept
  // takes over before the game starts, and the page loads again from it; a
  // newer build on the server is kept beside the game as it plays, for the
  // next visit. The game never waits for the server's answer. Chromium holds
  // a new worker back while the old one has work in hand, at times for
  // minutes: then this page plays its own build, and the new one takes over
  // when it can, for the next load.
  var TAKE_OVER_MS = 2000;
  function takeOverByNewerBuild() {
    var workers = navigator.serviceWorker;
    if (!workers || !workers.controller) return Promise.resolve();
    // A page the server sent, taken over before this ran by its first
    // visit's worker, done keeping the folder: loaded again, it comes from
    // the worker too, of the build of the files the worker serves. (A worker
    // whose cache has gone passes the server's files on, unmarked, as the
    // page came.)
    if (pageBuild === null) {
      return fetch('index.html', { cache: 'no-cache', credentials: 'same-origin' }).then(function (page) {
        if (!page.headers.get(BUILD_HEADER)) return null;
        location.reload();
        return new Promise(function () {});
      }, function () { return null; });
    }
    // `ready` is the registration this page's worker belongs to, at once
    // (getRegistration may wait for the server's answer to an update check).
    var takenOver = workers.ready.then(function (registration) {
      var next = registration.waiting;
      if (!next) return false;
      return new Promise(function (resolve) {
        workers.addEventListener('controllerchange', function () { resolve(true); });
        next.postMessage('take over');
      });
    });
    var heldBack = new Promise(function (resolve) {
      setTimeout(function () { resolve(false); }, TAKE_OVER_MS);
    });
    return Promise.race([takenOver, heldBack]).then(function (reload) {
      if (!reload) return null;
      location.reload();
      return new Promise(function () {});
    }).catch(function (error) {
      console.log('brivet starts from the files it has: ' + error);
    });
  }
  // The worker is registered once every file has come, so that on a first
  // visit it fetches nothing beside the page's own downloads (its copies are
  // then the browser's, confirmed by the server).
  function keepForOffline() {
    if (!navigator.serviceWorker) return;
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      return registration.update();
    }).catch(function (error) {
      console.log('brivet is not kept for playing offline: ' + error);
    });
  }

  // The music: handed to the program's Mix_LoadMUS as it arrives. If it
  // does not come, the game plays on without it, and the page says so.
  var MUSIC_PATH = '/' + MUSIC_FILE;
  var WITHOUT_MUSIC = ' The game plays on without music.';
  var music = null;
  function fetchMusic() {
    music = download('music', false);
    music.then(keepForOffline, keepForOffline);
  }
  Module.lateFile = function (path) {
    if (path.slice(-MUSIC_PATH.length) !== MUSIC_PATH || !music) return null;
    return function (decode) {
      music.then(function (bytes) {
        return decode(bytes).catch(function () {
          throw new Failure(damaged(FILES.music, 'damaged'));
        });
      }).catch(function (error) {
        Module.print(error.line + WITHOUT_MUSIC);
      });
    };
  };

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
    // The pictures are decoded from their bytes, as the browser's own
    // decoder gives them, with no URL of their own: a policy that keeps
    // images to the folder's files need not allow blob: for them. The
    // program's decoder takes what this leaves (a browser without
    // createImageBitmap).
    Module.preloadPlugins = [{
      canHandle: function (name) { return !!window.createImageBitmap && /\.png$/i.test(name); },
      handle: function (bytes, name, onload, onerror) {
        createImageBitmap(new Blob([bytes], { type: 'image/png' })).then(function (bitmap) {
          var canvas = document.createElement('canvas');
          canvas.width = bitmap.width;
          canvas.height = bitmap.height;
          canvas.getContext('2d').drawImage(bitmap, 0, 0);
          if (bitmap.close) bitmap.close();
          Module.brivetDecodedPictures()[name] = canvas;
          onload(bytes);
        }, function () {
          if (onerror) onerror();
        });
      }
    }];
    // The program's script runs from its URL, as a policy that allows only
    // the folder's own scripts wants; where the browser can hash, it runs
    // only if it is the very bytes downloaded and checked above.
    var tag = document.createElement('script');
    BrivetPage.loaders[FILES.script] = true;
    tag.src = FILES.script;
    if (script.integrity) tag.integrity = script.integrity;
    // The script ends with the page's hooks: without them, it stopped short.
    tag.onload = function () {
      if (!Module.brivet) fail(BrivetPage.copyAgain(FILES.script, BrivetPage.DAMAGED));
    };
    // Refused, though its bytes came: for its type, or, its hash checked,
    // because the server's copy changed since.
    tag.onerror = function () {
      BrivetPage.lookAgain(FILES.script).then(function (line) {
        fail(line || (script.integrity ? otherBuild(FILES.script)
          : BrivetPage.copyAgain(FILES.script, 'could not be loaded from the server')));
      });
    };
    document.body.appendChild(tag);
    fetchMusic();
  }

  // The hash a script tag checks its bytes against, where the browser can
  // make one (not over plain HTTP from another host).
  function integrityOf(bytes) {
    if (!window.crypto || !crypto.subtle) return Promise.resolve(null);
    return crypto.subtle.digest('SHA-256', bytes).then(function (digest) {
      return 'sha256-' + btoa(String.fromCharCode.apply(null, new Uint8Array(digest)));
    }, function () { return null; });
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
  // are used unless a newer build takes over first.
  showProgress();
  var watch = setInterval(function () {
    if (!waitWords()) clearInterval(watch);
  }, WAIT_WORDS_MS / 4);
  var downloads = Promise.all(['script', 'wasm', 'data'].map(function (key) {
    return download(key, true);
  }));
  downloads.catch(function () {});
  takeOverByNewerBuild().then(function () {
    return downloads;
  }).then(function (files) {
    scriptBytes = files[0];
    return integrityOf(files[0]).then(function (integrity) {
      start({ integrity: integrity }, files[1], files[2]);
    });
  }).then(null, function (error) {
    fail(error instanceof Failure ? error.line : String(error));
  });
})();
