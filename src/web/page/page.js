// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The first of the page's files. A page file that cannot be loaded, that
// runs not at all because it came damaged, that the server answered with
// something else (a host that answers every path with the page) or sent as
// a type the browser refuses, leaves its one line, as loader.js does for the
// game's own files; nothing after it runs to replace it. A security policy
// of the server's that forbids what the game needs says so instead, naming
// the policy. If this file itself does not run, the page's own words say so
// (index.html, page.css).
var BrivetPage = {
  FILES: ['storage.js', 'sound.js', 'layout.js', 'status.js', 'warning.js', 'gestures.js',
          'controls.js', 'card.js', 'speech.js', 'keys.js'],
  DAMAGED: 'is incomplete or damaged',
  NOT_THE_GAMES: "is not the game's file (the server answered with a page)",
  COPY_AGAIN: 'copy the whole game folder to the server again, then reload the page.',
  // The line for a file that came wrong: `why` follows the file's name.
  copyAgain: function (file, why) { return file + ' ' + why + ': ' + this.COPY_AGAIN; },
  // A host that answers every path with the page sends it for a file it
  // lacks: no file of the game begins as a page does.
  isPage: function (text) { return /^\s*</.test(text); },
  // The line for a file whose compressed copy on the server does not
  // decompress (a broken .br or .gz, or one labelled as the other).
  brokenCopy: function (file, encoding) {
    return file + ": the server's compressed copy (" + encoding + ') does not decompress: ' +
      this.COPY_AGAIN;
  },
  // The browser runs a script, and takes a style sheet, only of its own
  // type; a server that says nosniff is taken at its word.
  TYPES: {
    js: { kind: 'a script', type: 'text/javascript',
          takes: /^(text|application)\/(x-)?(javascript|ecmascript)$|^text\/(jscript|livescript)$/ },
    css: { kind: 'a style sheet', type: 'text/css', takes: /^text\/css$/ }
  },
  // The line for a file the browser refused for the type the server gave
  // it, or null.
  wrongType: function (file, response) {
    var wanted = this.TYPES[file.split('.').pop()];
    var type = (response.headers.get('Content-Type') || '').split(';')[0].trim().toLowerCase();
    if (!wanted || wanted.takes.test(type)) return null;
    var sniffed = (response.headers.get('X-Content-Type-Options') || '').toLowerCase() !== 'nosniff';
    if (sniffed && wanted.kind === 'a script' && !/^(image|audio|video)\/|^text\/csv$/.test(type)) return null;
    return file + ' is sent by the server as ' + (type || 'no type') + ', which the browser does not ' +
      'take for ' + wanted.kind + ': have the server send .' + file.split('.').pop() + ' files as ' +
      wanted.type + ', then reload the page.';
  },
  // What a second look at a file that failed finds: the line that says
  // better why, or null.
  lookAgain: function (file) {
    var page = this;
    return fetch(file, { cache: 'no-cache', credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) return null;
      var typed = page.wrongType(file, response);
      return response.text().then(function (text) {
        return page.isPage(text) ? page.copyAgain(file, page.NOT_THE_GAMES) : typed;
      }, function () {
        var encoding = response.headers.get('Content-Encoding');
        return encoding ? page.brokenCopy(file, encoding) : null;
      });
    }, function () { return null; });
  },
  seen: {},
  failed: null,
  started: false,
  refusal: null,
  // Files loader.js loads and answers for itself.
  loaders: {},
  loaded: function (file) { this.seen[file] = true; },
  allLoaded: function () {
    if (this.failed) return false;
    if (typeof BRIVET_NUMBERS === 'undefined') return pageFileFailed('numbers.js', this.DAMAGED);
    for (var i = 0; i < this.FILES.length; i++) {
      if (!this.seen[this.FILES[i]]) return pageFileFailed(this.FILES[i], this.DAMAGED);
    }
    return true;
  },
  // Whether every page file before the caller ran, start.js the last of
  // them.
  ready: function () {
    if (!this.started && !this.failed) pageFileFailed('start.js', this.DAMAGED);
    return !this.failed;
  },
  // The status line says `line`, and that the game stopped.
  show: function (line) {
    var status = document.getElementById('status');
    status.textContent = line;
    status.className = 'stopped';
    document.getElementById('stage').classList.remove('unfitted');
  },
  // A policy that forbids what the game needs is the cause of whatever
  // else failed: its line replaces any other.
  refuse: function (line) {
    if (this.refusal) return;
    this.refusal = line;
    this.failed = this.failed || 'policy';
    if (this.started && window.Module && window.Module.onFailure) window.Module.onFailure(line);
    this.show(line);
  }
};
// The first file to fail has the line; a second look at the same file may
// say better what it is.
function pageFileLine(file, line) {
  if (BrivetPage.refusal || (BrivetPage.failed && BrivetPage.failed !== file)) return false;
  BrivetPage.failed = file;
  BrivetPage.show(line);
  return false;
}
function pageFileFailed(file, why) {
  return pageFileLine(file, BrivetPage.copyAgain(file, why || 'could not be loaded from the server'));
}
(function () {
  // The page's words for scripts that did not run stay unseen (page.css).
  document.documentElement.classList.add('page-ran');
  var folder = location.href.replace(/[?#].*$/, '').replace(/[^/]*$/, '');
  function pageFile(url) {
    return url && url.indexOf(folder) === 0 ? url.slice(folder.length) : null;
  }
  function lookAgain(file) {
    BrivetPage.lookAgain(file).then(function (line) {
      if (line) pageFileLine(file, line);
    });
  }
  window.addEventListener('error', function (event) {
    var target = event.target;
    var tag = target && target.tagName;
    var source = tag === 'SCRIPT' ? target.src : tag === 'LINK' && target.rel === 'stylesheet' ? target.href : null;
    var file = pageFile(source || event.filename);
    if (!file || BrivetPage.loaders[file]) return;
    if (source) {
      pageFileFailed(file);
      lookAgain(file);
    } else if (event.error instanceof SyntaxError) {
      // Said at once, and said better once a second look shows a page.
      pageFileFailed(file, BrivetPage.DAMAGED);
      lookAgain(file);
    }
  }, true);
  // The style sheet came, or failed, before any script ran: one the
  // browser refused is empty, or cannot be read.
  var sheet = document.querySelector('link[rel="stylesheet"]');
  var rules = 0;
  try {
    rules = sheet.sheet.cssRules.length;
  } catch (error) {
    rules = 0;
  }
  if (sheet && !rules) {
    pageFileFailed(pageFile(sheet.href));
    lookAgain(pageFile(sheet.href));
  }

  // What the game can do without: its icon, its app manifest, and its
  // service worker (it then plays online only). The pictures are decoded
  // from their bytes (loader.js): they need no image source.
  var NEEDED = /^(script-src|style-src|connect-src)/;
  function refused(disposition, directive, blocked) {
    if (disposition === 'report') return;
    directive = directive || '';
    blocked = blocked || '';
    if (!NEEDED.test(directive) && !(/^img-src/.test(directive) && /^blob/.test(blocked))) return;
    var what = blocked === 'wasm-eval' ? "compiling WebAssembly ('wasm-unsafe-eval')"
      : blocked === 'eval' ? "eval ('unsafe-eval')"
        : blocked === 'inline' ? 'inline code'
          : /^blob/.test(blocked) ? 'blob: URLs' : pageFile(blocked) || blocked;
    BrivetPage.refuse("The server's Content-Security-Policy (" + directive + ') forbids ' + what +
      ', which the game needs: have the server allow it, then reload the page.');
  }
  document.addEventListener('securitypolicyviolation', function (event) {
    refused(event.disposition, event.effectiveDirective || event.violatedDirective, event.blockedURI);
  });
  // What the policy forbade before this file ran (the style sheet), where
  // the browser keeps it.
  if (window.ReportingObserver) {
    new ReportingObserver(function (reports) {
      reports.forEach(function (report) {
        var body = report.body || {};
        refused(body.disposition, body.effectiveDirective, body.blockedURL);
      });
    }, { types: ['csp-violation'], buffered: true }).observe();
  }
})();
