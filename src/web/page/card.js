// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The card over the well at game over: the score, the best, "New best" when
// it is one, and Play again, which starts the next game (S's own event).
// For READ_MS after it shows, a tap on the well starts nothing (gestures.js
// asks): a tap meant for the game just ended would take the card away
// before it is read.
function BrivetCard(elements, door) {
  this.elements = elements;
  this.shownAt = null;
  elements.again.addEventListener('mousedown', function (event) { event.preventDefault(); });
  elements.again.addEventListener('click', function (event) {
    door.wake();
    door.newGame();
    if (event.detail !== 0) door.takeFocus();
  });
}

BrivetCard.READ_MS = 1500;

BrivetCard.prototype.show = function (score, best, newBest) {
  var e = this.elements;
  e.score.textContent = String(score);
  e.best.textContent = String(best);
  e.newBest.hidden = !newBest;
  e.card.hidden = false;
  this.shownAt = performance.now();
};

BrivetCard.prototype.hide = function () {
  var focused = document.activeElement === this.elements.again;
  this.elements.card.hidden = true;
  this.shownAt = null;
  // Play again pressed by its key: the keys go on to the game.
  if (focused) this.elements.canvas.focus({ preventScroll: true });
};

// Whether a tap on the well may start the next game now.
BrivetCard.prototype.read = function () {
  return this.shownAt === null || performance.now() - this.shownAt >= BrivetCard.READ_MS;
};

BrivetPage.loaded('card.js');
