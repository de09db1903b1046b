// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The panel's buttons, each its key's own event (S, P, E, minus, equals,
// M), with the state a phone player expects to see: New game asks for a
// second tap while a game is on, Pause and Quake are off when they can do
// nothing, the music's level is shown and Off, tapped again, brings it
// back; Sound mutes everything and Vibration turns the buzz off; the three
// are remembered. A game running when the page is hidden or loses focus is
// paused, by P, and stays paused until the player resumes it.
function BrivetControls(numbers, elements, door, sound, warning, storage) {
  this.PHASE = numbers.PHASE;
  this.maxVolume = numbers.MIXER_MAX_VOLUME;
  this.startVolume = numbers.MUSIC_START_VOLUME;
  this.volumeStep = numbers.MUSIC_VOLUME_STEP;
  this.elements = elements;
  this.door = door;
  this.sound = sound;
  this.warning = warning;
  this.storage = storage;
  this.phase = null;
  this.confirmUntil = 0;
  this.confirmTimer = null;
  this.volume = null;
  this.offFrom = null;  // the level Off turned the music down from
  this.restoring = null;  // { target, last }: on its way to a level, by the volume keys
  this.kept = storage.music();  // the level kept from the last visit
  this.musicSet = false;  // the program has set the music's level at start
  this.leavePause = false;  // a P pressed as the page was left, not yet seen
  var controls = this;
  var buttons = elements.controls.querySelectorAll('button');
  for (var i = 0; i < buttons.length; i++) {
    (function (button) {
      // A click leaves the keys with the game, not on the button.
      button.addEventListener('mousedown', function (event) { event.preventDefault(); });
      button.addEventListener('click', function (event) {
        door.wake();
        controls.pressed(button);
        // A tap or a click gives the keys back to the game; Enter or Space
        // (a click of no pointer, detail 0) leaves the focus where it is.
        if (event.detail !== 0) door.takeFocus();
      });
    })(buttons[i]);
  }
  if (!warning.canVibrate || !window.matchMedia('(pointer: coarse)').matches) {
    elements.vibration.hidden = true;
  }
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) controls.left();
  });
  window.addEventListener('blur', function () { controls.left(); });
  this.showSwitches();
}

BrivetControls.CONFIRM_MS = 3000;
BrivetControls.KEYS = { 'new-game': 83, pause: 80, quake: 69, 'music-down': 189, 'music-up': 187,
                        'music-off': 77 };

BrivetControls.prototype.pressed = function (button) {
  var id = button.id;
  if (id === 'sound') {
    this.sound.setMuted(!this.sound.muted);
  } else if (id === 'vibration') {
    this.warning.setVibrating(!this.warning.vibrating);
  } else if (id === 'new-game' && this.gameOn() && performance.now() >= this.confirmUntil) {
    this.askConfirm();
    return;
  } else if (id === 'music-off') {
    this.musicOff();
  } else {
    if (id === 'music-up' || id === 'music-down') this.restoring = null;
    this.door.press(BrivetControls.KEYS[id]);
  }
  if (id === 'new-game') this.endConfirm();
  this.showSwitches();
};

BrivetControls.prototype.gameOn = function () {
  return this.phase === this.PHASE.running || this.phase === this.PHASE.paused;
};

// The first tap on New game in a game asks; a second within CONFIRM_MS starts over.
BrivetControls.prototype.askConfirm = function () {
  var controls = this;
  this.confirmUntil = performance.now() + BrivetControls.CONFIRM_MS;
  this.elements.newGame.textContent = 'Tap to confirm';
  this.elements.newGame.classList.add('confirm');
  clearTimeout(this.confirmTimer);
  this.confirmTimer = setTimeout(function () { controls.endConfirm(); }, BrivetControls.CONFIRM_MS);
};

BrivetControls.prototype.endConfirm = function () {
  clearTimeout(this.confirmTimer);
  this.confirmUntil = 0;
  this.elements.newGame.textContent = 'New game';
  this.elements.newGame.classList.remove('confirm');
};

// Off turns the music down to nothing with M and remembers the level; tapped
// again, the volume keys bring it back, one step a frame. From nothing the
// keys reach only the levels that are whole steps, or whole steps below the
// top: a level they cannot reach (64, where the music starts, and every
// level whole steps from it) comes back as the nearest they can, the lower
// of two as near.
BrivetControls.prototype.musicOff = function () {
  if (this.offFrom !== null && this.volume === 0) {
    this.restoring = { target: this.offFrom, last: null };
    this.offFrom = null;
    return;
  }
  this.restoring = null;
  if (this.volume === 0) return;
  this.offFrom = this.volume;
  this.door.press(BrivetControls.KEYS['music-off']);
};

// The volume key that starts the shortest way from `from` to the level
// nearest `target` the keys reach from there, or null once there.
BrivetControls.prototype.keyToward = function (from, target) {
  var most = this.maxVolume, step = this.volumeStep;
  var moves = {
    'music-down': function (v) { return v <= step ? 0 : v - step; },
    'music-up': function (v) { return v >= most - step ? most : v + step; }
  };
  var first = {};
  first[from] = null;
  var queue = [from], best = from;
  while (queue.length) {
    var v = queue.shift();
    var off = Math.abs(v - target), bestOff = Math.abs(best - target);
    if (off < bestOff || (off === bestOff && v < best)) best = v;
    Object.keys(moves).forEach(function (key) {
      var next = moves[key](v);
      if (!(next in first)) {
        first[next] = first[v] === null ? key : first[v];
        queue.push(next);
      }
    });
  }
  return first[best];
};

BrivetControls.prototype.restoreStep = function () {
  var restoring = this.restoring, volume = this.volume;
  if (!restoring || restoring.last === volume) return;  // the last key not yet heard
  restoring.last = volume;
  var key = this.keyToward(volume, restoring.target);
  if (key === null) {
    this.restoring = null;
    this.storage.setMusic(volume);
  } else {
    this.door.press(BrivetControls.KEYS[key]);
  }
};

BrivetControls.prototype.left = function () {
  if (this.phase === this.PHASE.running && !this.leavePause) {
    this.leavePause = true;
    this.door.press(BrivetControls.KEYS.pause);
  }
};

BrivetControls.prototype.showSwitches = function () {
  var e = this.elements;
  // A switch that is off is struck through.
  e.sound.setAttribute('aria-pressed', String(!this.sound.muted));
  e.vibration.setAttribute('aria-pressed', String(this.warning.vibrating));
};

BrivetControls.showAs = function (element, property, value) {
  if (element[property] !== value) element[property] = value;
};

// What the game reads now: its phase, its earthquake and the music's level.
BrivetControls.prototype.update = function (phase, quakeReady, musicVolume) {
  var PHASE = this.PHASE, e = this.elements, showAs = BrivetControls.showAs;
  if (phase !== this.phase) {
    this.leavePause = false;
    if (phase !== PHASE.running && phase !== PHASE.paused) this.endConfirm();
  }
  this.phase = phase;
  // Written only when they change: a write, even of the same words, costs
  // the page a new style, layout and paint in every animation frame.
  showAs(e.pause, 'disabled', phase !== PHASE.running && phase !== PHASE.paused);
  showAs(e.pause, 'textContent', phase === PHASE.paused ? 'Resume' : 'Pause');
  showAs(e.quake, 'disabled', phase !== PHASE.running || !quakeReady);
  var volume = Math.round(musicVolume * this.maxVolume);
  // The kept level is brought back once the program has set its own; from
  // then on the player's changes are kept.
  if (!this.musicSet && volume === this.startVolume) {
    this.musicSet = true;
    if (this.kept !== null && this.kept !== volume) this.restoring = { target: this.kept, last: null };
  }
  if (volume !== this.volume) {
    if (this.musicSet && this.volume !== null && !this.restoring) this.storage.setMusic(volume);
    this.volume = volume;
    e.musicLevel.textContent = Math.round(100 * volume / this.maxVolume) + ' %';
    if (volume > 0 && !this.restoring) this.offFrom = null;
    e.musicOff.textContent = volume === 0 && this.offFrom !== null ? 'On' : 'Off';
  }
  this.restoreStep();
};

// Every button off for good: the program has stopped.
BrivetControls.prototype.stop = function () {
  var buttons = this.elements.controls.querySelectorAll('button');
  for (var i = 0; i < buttons.length; i++) buttons[i].disabled = true;
};

BrivetPage.loaded('controls.js');
