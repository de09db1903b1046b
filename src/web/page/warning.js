// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the player sees and feels of the danger and of the game's big
// moments, outside the game's own pixels: as soon as a block rests in the
// danger row (read from the board each frame, not at the pace of the game's
// hurry sound) the well's border glows and each such column is marked, for as
// long as one is; a column whose blocks rest within NEAR_ROWS of that row is
// marked more quietly before. Where the device can, short vibrations for a
// burst, the earthquake, game over, and the danger once as it starts.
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
    mark.setAttribute('aria-hidden', 'true');
    this.well.appendChild(mark);
    this.marks.push(mark);
  }
  this.storage = storage;
  this.canVibrate = typeof navigator.vibrate === 'function';
  this.vibrating = storage.on('vibration');
  this.danger = false;  // a block rests in the danger row now
}

// Rows below the danger row where a resting block shows the quieter stage.
BrivetWarning.NEAR_ROWS = 2;

// Milliseconds on, off, on...: the strongest of a frame's events is felt.
// The danger's buzz comes from update(), once a danger, not with each of
// the game's hurry events (every 2.8 s while it lasts).
BrivetWarning.PATTERNS = { clear: [25], hurry: [60, 80, 60], quake: [90, 40, 90, 40, 90], game_over: [400] };
BrivetWarning.STRENGTH = ['clear', 'quake', 'game_over'];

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
    BrivetWarning.STRENGTH.forEach(function (name, strength) {
      if (type === EVENT[name] && strength > strongest) strongest = strength;
    });
  }
  if (strongest >= 0) this.buzz(BrivetWarning.STRENGTH[strongest]);
};

BrivetWarning.prototype.buzz = function (name) {
  if (this.vibrating && this.canVibrate) navigator.vibrate(BrivetWarning.PATTERNS[name]);
};

// The columns in danger now (a block resting in the danger row, as the
// game's check finds it: a bursting block counts, a falling one does not)
// and those near it. `cell(col, row)` reads the board. Says whether the
// danger has just started.
BrivetWarning.prototype.update = function (running, cell) {
  var marks = [];
  var danger = false, near = false;
  for (var col = 0; running && col < this.cols; col++) {
    marks.push('');
    for (var row = this.dangerRow; row <= this.dangerRow + BrivetWarning.NEAR_ROWS; row++) {
      var here = cell(col, row);
      if (here.color > 0 && here.falling === 0) {
        marks[col] = row === this.dangerRow ? 'danger' : 'near';
        break;
      }
    }
    if (marks[col] === 'danger') danger = true;
    if (marks[col] === 'near') near = true;
  }
  var started = danger && !this.danger;
  this.danger = danger;
  if (started) this.buzz('hurry');
  // Only what changed, so that a frame with nothing new writes nothing.
  var well = this.well.classList;
  if (well.contains('warning') !== danger) well.toggle('warning', danger);
  if (well.contains('near') !== (near && !danger)) well.toggle('near', near && !danger);
  this.marks.forEach(function (mark, col) {
    var kind = marks[col] || '';
    if (mark.hidden !== !kind) mark.hidden = !kind;
    if (kind && mark.classList.contains('near') !== (kind === 'near')) mark.classList.toggle('near', kind === 'near');
  });
  return started;
};

BrivetPage.loaded('warning.js');
