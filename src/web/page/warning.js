// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the player sees and feels of the danger and of the game's big
// moments, outside the game's own pixels: when the game sounds its hurry
// warning, the well's border glows and each column with a block resting in
// the danger row is marked, for as long as one is; and where the device can,
// short vibrations for the warning, a burst, the earthquake and game over.
function BrivetWarning(numbers, elements, storage) {
  this.EVENT = numbers.EVENT;
  this.cols = numbers.BOARD_COLS;
  this.dangerRow = numbers.DANGER_ROW;
  this.well = elements.well;
  this.marks = [];
  for (var col = 0; col < this.cols; col++) {
    var mark = document.createElement('div');
    mark.className = 'danger-mark';
    // The board's cells from the picture's top left corner.
    var cell = numbers.CELL_SIZE;
    mark.style.left = (100 * col * cell / numbers.WINDOW_WIDTH) + '%';
    mark.style.width = (100 * cell / numbers.WINDOW_WIDTH) + '%';
    mark.style.height = (100 * (this.dangerRow + 1) * cell / numbers.WINDOW_HEIGHT) + '%';
    mark.hidden = true;
    this.well.appendChild(mark);
    this.marks.push(mark);
  }
  this.storage = storage;
  this.canVibrate = typeof navigator.vibrate === 'function';
  this.vibrating = storage.on('vibration');
  this.warned = false;
}

// Milliseconds on, off, on...: the strongest of a frame's events is felt.
BrivetWarning.PATTERNS = { clear: [25], hurry: [60, 80, 60], quake: [90, 40, 90, 40, 90], game_over: [400] };
BrivetWarning.STRENGTH = ['clear', 'hurry', 'quake', 'game_over'];

BrivetWarning.prototype.setVibrating = function (on) {
  this.vibrating = on;
  this.storage.setOn('vibration', on);
  if (!on && this.canVibrate) navigator.vibrate(0);
};

// The events of one frame, as the journal gives them.
BrivetWarning.prototype.heard = function (events) {
  var EVENT = this.EVENT;
  var strongest = -1;
  for (var i = 0; i < events.length; i++) {
    var type = events[i].type;
    if (type === EVENT.hurry) this.warned = true;
    if (type === EVENT.game_over) this.warned = false;
    BrivetWarning.STRENGTH.forEach(function (name, strength) {
      if (type === EVENT[name] && strength > strongest) strongest = strength;
    });
  }
  if (strongest >= 0 && this.vibrating && this.canVibrate) {
    navigator.vibrate(BrivetWarning.PATTERNS[BrivetWarning.STRENGTH[strongest]]);
  }
};

// The columns in danger now: a block resting in the danger row, as the
// game's check finds it. `cell(col, row)` reads the board.
BrivetWarning.prototype.update = function (running, cell) {
  var danger = [];
  if (this.warned && running) {
    for (var col = 0; col < this.cols; col++) {
      var here = cell(col, this.dangerRow);
      if (here.color > 0 && here.falling === 0) danger.push(col);
    }
  }
  if (danger.length === 0) this.warned = false;
  // Only what changed, so that a frame with nothing new writes nothing.
  if (this.well.classList.contains('warning') !== danger.length > 0) {
    this.well.classList.toggle('warning', danger.length > 0);
  }
  this.marks.forEach(function (mark, col) {
    var hidden = danger.indexOf(col) < 0;
    if (mark.hidden !== hidden) mark.hidden = hidden;
  });
};

BrivetPage.loaded('warning.js');
