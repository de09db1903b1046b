// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Wires the page's parts to the game at load: the door they act through
// (the keys' and the pointer's own events on the game's canvas), the hooks
// the program and the loader call, one look a frame at the read-outs, and
// the game kept on the device through the program's own door.
(function () {
  'use strict';
  if (!BrivetPage.allLoaded()) return;
  var numbers = BRIVET_NUMBERS;
  var PHASE = numbers.PHASE;
  var byId = function (id) { return document.getElementById(id); };
  var canvas = byId('canvas');
  canvas.width = numbers.WINDOW_WIDTH;
  canvas.height = numbers.WINDOW_HEIGHT;
  var TITLE = document.title;
  var firstFrameMs = null;
  var stopped = false;
  // A sound with no free channel is skipped, an event with no room in the
  // queue dropped, one that will not play left silent (each release of
  // Emscripten words them its own way).
  var LIBRARY_NOTICES = [
    /^All \d+\s+channels in use!$/, /^SDL event queue full, dropping events$/,
    /^(play|pause)WebAudio failed: /, /^setGetVolume failed to set audio volume: /,
    /^warning: Audio callback had starved/, /^Web Audio API error playing back audio: /
  ];

  var storage = new BrivetStorage();
  var sound = new BrivetSound(storage);
  var layout = new BrivetLayout(numbers, { stage: byId('stage'), canvas: canvas, panel: byId('panel'),
                                           turn: byId('turn') });
  var status = new BrivetStatus(numbers, {
    status: byId('status'), statusBox: byId('status-box'), score: byId('score'), best: byId('best'),
    newBest: byId('new-best'), pace: byId('pace')
  }, storage);
  var warning = new BrivetWarning(numbers, { well: byId('well') }, storage);
  var speech = new BrivetSpeech(byId('speech'));

  function takeFocus() { canvas.focus({ preventScroll: true }); }
  // Each key, pressed and let go, goes the key's way into the game.
  function press(keyCode) {
    ['keydown', 'keyup'].forEach(function (type) {
      var event = new KeyboardEvent(type, { bubbles: true, cancelable: true });
      Object.defineProperty(event, 'keyCode', { value: keyCode });
      Object.defineProperty(event, 'which', { value: keyCode });
      canvas.dispatchEvent(event);
    });
  }
  function mouse(type, x, y) {
    canvas.dispatchEvent(new MouseEvent(type, {
      bubbles: true, cancelable: true, view: window, button: 0, buttons: type === 'mousedown' ? 1 : 0,
      clientX: x, clientY: y
    }));
  }
  var door = {
    press: press,
    newGame: function () { press(BrivetControls.KEYS['new-game']); },
    click: function (x, y) {
      mouse('mousemove', x, y);
      mouse('mousedown', x, y);
      mouse('mouseup', x, y);
    },
    wake: function () { sound.wake(); },
    takeFocus: takeFocus
  };
  var card = new BrivetCard({ card: byId('over-card'), score: byId('over-score'), best: byId('over-best'),
                              newBest: byId('over-new-best'), again: byId('play-again'), canvas: canvas }, door);
  var gestures = new BrivetGestures(numbers, canvas, byId('well'), door, card);
  var controls = new BrivetControls(numbers, {
    controls: byId('controls'), newGame: byId('new-game'), pause: byId('pause'), quake: byId('quake'),
    musicLevel: byId('music-level'), musicOff: byId('music-off'), sound: byId('sound'),
    vibration: byId('vibration')
  }, door, sound, warning, storage);
  new BrivetKeys(canvas, function () {
    sound.setMuted(!sound.muted);
    controls.showSwitches();
  });

  // A change between mouse and finger: the panel's words first, then the
  // layout fitted around them.
  var touchWords = window.matchMedia('(pointer: coarse)');
  function wordsChanged() {
    status.chooseWords();
    layout.fit();
  }
  if (touchWords.addEventListener) touchWords.addEventListener('change', wordsChanged);
  else touchWords.addListener(wordsChanged);  // Safari before 14
  layout.follow();

  // The program has stopped for good: the controls go, a button plays again.
  var again = byId('again');
  function stop(kind) {
    stopped = true;
    controls.stop();
    byId('controls-box').className = 'stopped';
    again.hidden = false;
    status.stop(kind);
  }
  again.addEventListener('click', function () { window.location.reload(); });

  // The desktop window's caption is the program's own; the tab keeps the
  // game's name.
  new MutationObserver(function () {
    if (document.title !== TITLE) {
      window.Module.windowCaption = document.title;
      document.title = TITLE;
    }
  }).observe(document.querySelector('title'), { childList: true, characterData: true, subtree: true });

  // The game repeats a held key itself, at its own pace; the keyboard's own
  // repeats never reach it.
  window.addEventListener('keydown', function (event) {
    if (event.repeat) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }, true);
  // Every mouse button swaps; the right one must not open a menu, nor a long
  // press anywhere.
  document.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  // Keys work without a click on the game first.
  window.addEventListener('focus', takeFocus);
  // Any tap on the page may start the sound.
  document.addEventListener('touchend', function () { sound.wake(); }, true);

  // The game left on the device: kept whenever the page may be left or
  // killed (hidden, out of focus, paused, left, frozen) and every
  // KEEP_EVERY_MS of play, dropped when it ends or another starts, and on
  // the next visit taken back, paused. One tab has it: a tab that keeps it
  // takes it from any other, which pauses and says so.
  var KEEP_EVERY_MS = 2000;
  var LINES = {
    resumed: 'The game you left is back.',
    older: 'The game you left was kept by an older version of brivet and cannot go on.',
    newer: 'The game you left was kept by a newer version of brivet and cannot go on.',
    damaged: 'The game you left could not be read back and was dropped.',
    elsewhere: 'This game goes on in another tab.',
    best: 'The best score kept on this device could not be read and was dropped.'
  };
  var tab = Math.random().toString(36).slice(2) + Math.random().toString(36).slice(2);
  var kept = { ready: false, elsewhere: false, lastMs: 0 };
  function gameOn(phase) { return phase === PHASE.running || phase === PHASE.paused; }
  function dropGame() {
    if (storage.gameTab() === tab) storage.remove('game');
  }
  function keepGame() {
    if (!kept.ready || kept.elsewhere || stopped) return;
    kept.lastMs = performance.now();
    var bytes = window.Module.brivet.keep();
    if (bytes) storage.keepGame(tab, bytes);
    else dropGame();
  }
  function takeBack() {
    var left = storage.keptGame();
    if (left && left.bad) {
      console.warn('kept game dropped: ' + left.bad);
      storage.remove('game');
      status.note(LINES.damaged);
    } else if (left) {
      var verdict = window.Module.brivet.resume(left.bytes);
      if (verdict !== 'resumed') {
        console.warn('kept game dropped: ' + window.Module.brivet.why());
        storage.remove('game');
      }
      status.note(LINES[verdict]);
    } else if (storage.droppedBest) {
      status.note(LINES.best);
    }
    layout.fit();
    kept.ready = true;
    // Now this tab's: another that has it pauses.
    keepGame();
  }
  function goneElsewhere() {
    if (kept.elsewhere || !gameOn(window.Module.brivet.phase())) return;
    kept.elsewhere = true;
    // As when the page is left: one P, even if leaving pressed it already.
    controls.left();
    status.note(LINES.elsewhere);
  }
  document.addEventListener('visibilitychange', function () { if (document.hidden) keepGame(); });
  window.addEventListener('blur', keepGame);
  window.addEventListener('pagehide', keepGame);
  document.addEventListener('freeze', keepGame);
  window.addEventListener('storage', function (event) {
    if (event.key === BrivetStorage.KEYS.best) status.heardBest(event.newValue);
    if (event.key !== BrivetStorage.KEYS.game || !kept.ready) return;
    var other = BrivetStorage.readKept(event.newValue);
    if (other && !other.bad && other.tab !== tab) goneElsewhere();
  });
  // Back in a page the browser kept whole: another tab may have taken the
  // game meanwhile.
  window.addEventListener('pageshow', function (event) {
    var holder = storage.gameTab();
    if (event.persisted && kept.ready && holder !== null && holder !== tab) goneElsewhere();
  });
  function keptPhase(phase) {
    if (!kept.ready) return;
    if (phase === PHASE.running) {
      // Played on here: the game is this tab's again.
      kept.elsewhere = false;
      status.note(null);
      keepGame();
    } else if (phase === PHASE.paused) {
      keepGame();
    } else {
      dropGame();
    }
  }
  function keptLook(phase, events) {
    if (!kept.ready) return;
    for (var i = 0; i < events.length; i++) {
      if (events[i].type !== numbers.EVENT.start) continue;
      kept.elsewhere = false;
      dropGame();
      kept.lastMs = performance.now();
    }
    if (phase === PHASE.running && performance.now() - kept.lastMs >= KEEP_EVERY_MS) keepGame();
  }

  // One look a frame at what the game reports.
  var nextEvent = 0;
  function look() {
    if (stopped) return;
    var game = window.Module.brivet;
    var phase = game.phase();
    var events = game.events(nextEvent);
    nextEvent = game.eventCount();
    keptLook(phase, events);
    status.score(game.score());
    warning.heard(events);
    if (warning.update(phase === PHASE.running || phase === PHASE.paused, game.cell)) speech.danger();
    if (phase === PHASE.running) speech.scoreIs(game.score());
    status.update(game.shownScore(), game.gameTicks());
    controls.update(phase, game.quake().ready, game.audio().musicVolume);
    window.requestAnimationFrame(look);
  }

  var problem = byId('problem');
  window.Module = {
    canvas: canvas,
    // The game hears the keys only while it has the focus (keys.js).
    keyboardListeningElement: canvas,
    // The sounds go to Web Audio, decoded when the program loads them.
    noAudioDecoding: true,
    print: function (line) { console.log(line); problem.textContent += line + '\n'; },
    // The program writes to its error stream only when it cannot go on.
    // Emscripten's SDL and mixer write there too, of a call that failed and
    // that the game goes on from, where the desktop's libraries return the
    // error without a word: those are warnings in the console, no more.
    printErr: function (line) {
      if (LIBRARY_NOTICES.some(function (notice) { return notice.test(line); })) {
        console.warn(line);
        return;
      }
      console.error(line);
      problem.textContent += line + '\n';
      stop('fault');
    },
    setStatus: function (text) {
      if (text && firstFrameMs === null) status.setLoading(text);
    },
    onPhase: function (shown) {
      var score = window.Module.brivet.score();
      if (shown === PHASE.running && status.phase !== PHASE.paused) speech.newGame();
      status.setPhase(shown, score);
      keptPhase(shown);
      if (shown === PHASE.over) {
        card.show(score, status.best, !byId('new-best').hidden);
        speech.gameOver(score, !byId('new-best').hidden);
      } else {
        card.hide();
      }
      gestures.setPhase(shown);
      controls.update(shown, window.Module.brivet.quake().ready, window.Module.brivet.audio().musicVolume);
    },
    onFirstFrame: function () {
      firstFrameMs = performance.now();
      takeFocus();
      layout.fit();
      window.requestAnimationFrame(look);
      // Once the program's start-up is through.
      Promise.resolve().then(takeBack);
    },
    onQuit: function () { stop('quit'); },
    onAbort: function () { stop('fault'); },
    // A file of the game that cannot be loaded (loader.js says which).
    onFailure: function (line) {
      status.fail(line);
      stop('fault');
    },
    firstFrameMs: function () { return firstFrameMs; },
    scale: function () { return layout.fit(); }
  };
  takeFocus();
  BrivetPage.started = true;
})();
