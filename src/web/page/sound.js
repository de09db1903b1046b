// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The Sound control's switch: everything the program plays goes to the
// speakers through one gain of the page's, laid between the audio context's
// sources and its output, 0 while muted. The program's mixer calls, its
// volumes and its music's position are untouched; what it plays while muted
// is simply not heard.
function BrivetSound(storage) {
  this.storage = storage;
  this.muted = !storage.on('sound');
  this.outputs = [];
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  var sound = this;
  // The program makes its context when it opens the audio, after this.
  function PageAudioContext(options) {
    var context = options === undefined ? new Context() : new Context(options);
    var output = context.createGain();
    output.gain.value = sound.muted ? 0 : 1;
    output.connect(context.destination);
    Object.defineProperty(context, 'destination', { value: output });
    sound.outputs.push({ context: context, gain: output.gain });
    return context;
  }
  PageAudioContext.prototype = Context.prototype;
  if (window.AudioContext) window.AudioContext = PageAudioContext;
  if (window.webkitAudioContext) window.webkitAudioContext = PageAudioContext;
}

BrivetSound.prototype.setMuted = function (muted) {
  this.muted = muted;
  this.storage.setOn('sound', !muted);
  this.outputs.forEach(function (output) { output.gain.value = muted ? 0 : 1; });
};

// The browser lets sound start on a gesture of the player's: any tap on the
// page counts, not only those that reach the game as a key or a click.
// WebKit holds a context 'interrupted' after a call or another app's sound,
// until the next gesture resumes it.
BrivetSound.prototype.wake = function () {
  this.outputs.forEach(function (output) {
    var state = output.context.state;
    if (state === 'suspended' || state === 'interrupted') output.context.resume();
  });
};

BrivetPage.loaded('sound.js');
