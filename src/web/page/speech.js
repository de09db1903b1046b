// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What a screen reader hears of a game, beyond the phase line: the score as
// it changes (at most every SCORE_EVERY_MS, the last one said once it
// settles), the danger as it starts, and game over with the score and a new
// best. One polite live region, written only when there is something to say.
function BrivetSpeech(region) {
  this.region = region;
  this.score = null;  // the score last said
  this.pending = null;  // a score still to say
  this.lastScoreMs = -Infinity;
  this.timer = null;
}

BrivetSpeech.SCORE_EVERY_MS = 4000;

BrivetSpeech.prototype.say = function (text) {
  // The same words again are a change only if written anew.
  if (this.region.textContent === text) text += '\u00a0';
  this.region.textContent = text;
};

// A new game starts from nothing, said as nothing.
BrivetSpeech.prototype.newGame = function () {
  clearTimeout(this.timer);
  this.score = 0;
  this.pending = null;
};

BrivetSpeech.prototype.scoreIs = function (score) {
  if (this.score === null || score === this.score || score === this.pending) return;
  this.pending = score;
  var speech = this;
  var wait = this.lastScoreMs + BrivetSpeech.SCORE_EVERY_MS - performance.now();
  clearTimeout(this.timer);
  this.timer = setTimeout(function () { speech.sayScore(); }, Math.max(wait, 0));
};

BrivetSpeech.prototype.sayScore = function () {
  if (this.pending === null) return;
  this.score = this.pending;
  this.pending = null;
  this.lastScoreMs = performance.now();
  this.say('Score ' + this.score + '.');
};

BrivetSpeech.prototype.danger = function () {
  this.say('Danger: the well is nearly full.');
};

BrivetSpeech.prototype.gameOver = function (score, newBest) {
  clearTimeout(this.timer);
  this.score = null;
  this.pending = null;
  this.say('Game over. Score ' + score + '.' + (newBest ? ' New best!' : ''));
};

BrivetPage.loaded('speech.js');
