// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the panel says: the line for the phase, in the words of the device
// in hand; the score in a large print, the best score kept on the device and
// "New best" when a game beats it; the pace the drops have reached; and a
// line of its own for what became of the game left on the device.
function BrivetStatus(numbers, elements, storage) {
  var PHASE = numbers.PHASE;
  this.PHASE = PHASE;
  this.pace = numbers.PACE;
  this.elements = elements;
  this.storage = storage;
  this.touch = window.matchMedia('(pointer: coarse)');
  this.phase = null;
  this.stoppedAs = null;
  this.failureLine = null;  // the one line a file that failed to load leaves
  this.loadingText = elements.status.textContent;
  this.shown = {};
  this.best = storage.best();

  var keys = {
    quit: 'You ended the game with Escape. Reload the page to play again.',
    fault: 'brivet stopped. Reload the page to try again.'
  };
  keys[PHASE.help] = 'Press S to start. Arrows or H J K L move, Space or a click swaps, ' +
    'P pauses, E sets off the earthquake.';
  keys[PHASE.running] =
    'Playing. P pauses, S starts over, - = and M set the music, Q mutes, Escape ends the game.';
  keys[PHASE.paused] = 'Paused. Press P to go on.';
  keys[PHASE.over] = 'Game over. Press S to play again.';
  var taps = {
    quit: 'You ended the game with Escape. Tap Play again to start anew.',
    fault: 'brivet stopped. Tap Play again to reload the page.'
  };
  taps[PHASE.help] = 'Tap the well to start. Swipe a block sideways, or tap it and its ' +
    'neighbour, to swap them.';
  taps[PHASE.running] = 'Swipe a block sideways, or tap two side by side, to swap them. ' +
    'Quake: once a game, ' + numbers.QUAKE_PRICE + ' points.';
  taps[PHASE.paused] = 'Paused. Tap Resume to go on.';
  taps[PHASE.over] = 'Game over. Tap the well to play again.';
  this.keyWords = keys;
  this.tapWords = taps;
  this.chooseWords();
  this.showBest();
}

BrivetStatus.prototype.show = function () {
  var words = this.words;
  var text = this.failureLine ||
    (this.stoppedAs ? words[this.stoppedAs] : words[this.phase] || this.loadingText);
  this.elements.status.textContent = text;
  this.elements.status.className = this.stoppedAs ? 'stopped' : '';
};

// Every text the line can say lies in the same cell, unseen but for the one
// shown, so that nothing moves when it changes.
BrivetStatus.prototype.chooseWords = function () {
  this.words = this.touch.matches ? this.tapWords : this.keyWords;
  var box = this.elements.statusBox, status = this.elements.status;
  while (box.lastChild !== status) box.removeChild(box.lastChild);
  var words = this.words;
  Object.keys(words).forEach(function (key) {
    var sizer = document.createElement('p');
    sizer.className = 'sizer';
    sizer.setAttribute('aria-hidden', 'true');
    sizer.textContent = words[key];
    box.appendChild(sizer);
  });
  this.show();
};

BrivetStatus.prototype.setLoading = function (text) {
  this.loadingText = text;
  this.show();
};

BrivetStatus.prototype.setPhase = function (phase, score) {
  var PHASE = this.PHASE;
  if (phase === PHASE.running && this.phase !== PHASE.paused) this.setNewBest(false);
  if (phase === PHASE.over) this.gameOver(score);
  this.phase = phase;
  this.show();
};

BrivetStatus.prototype.gameOver = function (score) { this.score(score); };

// A score above the best is the new best, kept the moment it passes it
// (unless another tab kept a higher one meanwhile).
BrivetStatus.prototype.score = function (score) {
  if (score <= this.best) return;
  this.best = this.storage.raiseBest(score);
  this.setNewBest(true);
  this.showBest();
};

// Another tab kept a best: the higher of the two is the best.
BrivetStatus.prototype.heardBest = function (text) {
  var best = BrivetStorage.readBest(text);
  if (best === null || best <= this.best) return;
  this.best = best;
  this.showBest();
};

// One line on the game left on the device, under the phase's; null clears
// it. Its place stays once it has been shown, so that the well stays put.
BrivetStatus.prototype.note = function (text) {
  var note = this.elements.note;
  if (!note) {
    if (text === null) return;
    note = this.elements.note = document.createElement('p');
    note.id = 'kept-note';
    note.setAttribute('role', 'status');
    this.elements.statusBox.parentNode.insertBefore(note, this.elements.statusBox.nextSibling);
  }
  note.textContent = text || '';
  note.style.visibility = text ? '' : 'hidden';
};

BrivetStatus.prototype.setNewBest = function (on) {
  this.elements.newBest.hidden = !on;
};

BrivetStatus.prototype.showBest = function () {
  this.elements.best.textContent = String(this.best);
};

BrivetStatus.prototype.stop = function (kind) {
  if (this.stoppedAs === 'fault') return;
  this.stoppedAs = kind;
  this.show();
};

BrivetStatus.prototype.fail = function (line) {
  this.failureLine = line;
  this.stop('fault');
};

// The pace step the game's ticks have reached, from 1.
BrivetStatus.prototype.paceStep = function (gameTicks) {
  return Math.min(Math.floor(gameTicks / this.pace.TICKS_PER_STEP), this.pace.MOST_STEPS) + 1;
};

// The score the game's picture shows, as it rolls, and the pace: written
// only when they change.
BrivetStatus.prototype.update = function (shownScore, gameTicks) {
  var pace = this.paceStep(Math.max(gameTicks, 0));
  var texts = { score: String(Math.max(shownScore, 0)), pace: pace + ' of ' + (this.pace.MOST_STEPS + 1) };
  var elements = this.elements, shown = this.shown;
  Object.keys(texts).forEach(function (name) {
    if (shown[name] !== texts[name]) {
      shown[name] = texts[name];
      elements[name].textContent = texts[name];
    }
  });
};

BrivetPage.loaded('status.js');
