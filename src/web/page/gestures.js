// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Swaps by touch, as phone players make them: a swipe on a block toward its
// left or right neighbour swaps those two; a tap on a block chooses it (a
// mark over the picture shows it) and a tap on the block beside it swaps
// exactly those two, once, while a tap anywhere else chooses anew. In help
// and after game over a tap on the picture starts a game.
//
// The game hears only the pointer's and the keys' own events: for a swap,
// the pointer moves to where the pair's two cells meet, which puts the
// two-cell cursor on that pair whatever the screen, and clicks. Nothing else
// reaches the game: two fingers on the well, a cancelled touch, a stroke up
// or down, a swipe off the board's side and a tap lifted off the picture
// swap nothing.
function BrivetGestures(numbers, canvas, well, door, card) {
  this.cols = numbers.BOARD_COLS;
  this.rows = numbers.BOARD_ROWS;
  this.cell = numbers.CELL_SIZE;
  this.width = numbers.WINDOW_WIDTH;
  this.height = numbers.WINDOW_HEIGHT;
  this.PHASE = numbers.PHASE;
  this.canvas = canvas;
  this.door = door;
  this.card = card;
  this.finger = null;  // the one touch that counts: { id, start, cell, spoilt }
  this.chosen = null;  // the cell a first tap chose: { col, row }
  this.phase = null;
  this.mark = document.createElement('div');
  this.mark.className = 'chosen-mark';
  this.mark.style.width = (100 * this.cell / this.width) + '%';
  this.mark.style.height = (100 * this.cell / this.height) + '%';
  this.mark.hidden = true;
  well.appendChild(this.mark);
  var gestures = this;
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    window.addEventListener(type, function (event) { gestures.onTouch(event); },
      { capture: true, passive: false });
  });
}

// A stroke shorter than this share of a cell (and SWIPE_LEAST CSS px) is a
// tap; a longer one is a swipe if it runs more sideways than up or down.
BrivetGestures.SWIPE_SHARE = 0.3;
BrivetGestures.SWIPE_LEAST = 10;
BrivetGestures.prototype.setPhase = function (phase) {
  this.phase = phase;
  this.choose(null);
};

// The cell under a touch, or null off the picture.
BrivetGestures.prototype.cellAt = function (touch) {
  var box = this.canvas.getBoundingClientRect();
  var x = (touch.clientX - box.left) * this.width / box.width;
  var y = (touch.clientY - box.top) * this.height / box.height;
  if (!(x >= 0 && x < this.width && y >= 0 && y < this.height)) return null;
  return { col: Math.min(Math.floor(x / this.cell), this.cols - 1),
           row: Math.min(Math.floor(y / this.cell), this.rows - 1) };
};

BrivetGestures.prototype.choose = function (cell) {
  this.chosen = cell;
  this.mark.hidden = !cell;
  if (!cell) return;
  this.mark.style.left = (100 * cell.col * this.cell / this.width) + '%';
  this.mark.style.top = (100 * cell.row * this.cell / this.height) + '%';
};

// The pair whose left cell is (col, row): the pointer to its joint, a click.
BrivetGestures.prototype.swap = function (col, row) {
  var box = this.canvas.getBoundingClientRect();
  var x = box.left + (col + 1) * this.cell * box.width / this.width;
  var y = box.top + (row + 0.5) * this.cell * box.height / this.height;
  this.door.click(x, y);
  this.choose(null);
};

BrivetGestures.prototype.tapped = function (cell) {
  var PHASE = this.PHASE;
  // After game over, only once the card has been read (card.js).
  if (this.phase === PHASE.help || (this.phase === PHASE.over && this.card.read())) {
    this.door.newGame();
    return;
  }
  if (this.phase !== PHASE.running) return;
  var chosen = this.chosen;
  if (chosen && chosen.row === cell.row && Math.abs(chosen.col - cell.col) === 1) {
    this.swap(Math.min(chosen.col, cell.col), cell.row);
  } else if (chosen && chosen.row === cell.row && chosen.col === cell.col) {
    this.choose(null);
  } else {
    this.choose(cell);
  }
};

BrivetGestures.prototype.lifted = function (finger, touch) {
  var dx = touch.clientX - finger.start.x, dy = touch.clientY - finger.start.y;
  var box = this.canvas.getBoundingClientRect();
  var least = Math.max(BrivetGestures.SWIPE_LEAST, BrivetGestures.SWIPE_SHARE * this.cell * box.width / this.width);
  var cell = finger.cell;
  if (Math.abs(dx) < least && Math.abs(dy) < least) {
    if (this.cellAt(touch)) this.tapped(cell);
    return;
  }
  if (Math.abs(dx) <= Math.abs(dy) || this.phase !== this.PHASE.running) return;
  var other = cell.col + (dx > 0 ? 1 : -1);
  if (other < 0 || other >= this.cols) return;
  this.swap(Math.min(cell.col, other), cell.row);
};

BrivetGestures.prototype.steering = function (event) {
  for (var i = 0; this.finger && i < event.changedTouches.length; i++) {
    if (event.changedTouches[i].identifier === this.finger.id) return event.changedTouches[i];
  }
  return null;
};

BrivetGestures.prototype.onTouch = function (event) {
  if (event.target !== this.canvas) return;
  if (event.cancelable) event.preventDefault();
  event.stopImmediatePropagation();
  this.door.wake();
  var finger = this.finger;
  var touch = this.steering(event);
  switch (event.type) {
    case 'touchstart':
      if (finger || event.targetTouches.length > 1) {
        this.finger = finger || { id: null };
        this.finger.spoilt = true;
      } else {
        var first = event.changedTouches[0];
        var cell = this.cellAt(first);
        this.finger = { id: first.identifier, start: { x: first.clientX, y: first.clientY },
                        cell: cell, spoilt: !cell };
      }
      break;
    case 'touchend':
      if (touch && !finger.spoilt) this.lifted(finger, touch);
      if (touch) finger.spoilt = true;
      break;
    case 'touchcancel':
      if (finger) finger.spoilt = true;
      break;
  }
  if (event.targetTouches.length === 0) this.finger = null;
};

BrivetPage.loaded('gestures.js');
