// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The keyboard on the whole page. The game hears the keys only while its
// canvas has the focus (start.js gives its library the canvas to listen
// on), so Enter and Space act on a focused button as on any page. Tab and
// Shift+Tab pass the game by: its library would keep them from moving the
// focus. MUTE_KEY mutes and unmutes the sound, as the Sound control does,
// wherever the focus is; the game ignores that key.
function BrivetKeys(canvas, mute) {
  window.addEventListener('keydown', function (event) {
    if (event.keyCode === BrivetKeys.TAB && event.target === canvas) {
      event.stopImmediatePropagation();
    } else if (event.keyCode === BrivetKeys.MUTE_KEY && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.stopImmediatePropagation();
      event.preventDefault();
      if (!event.repeat) mute();
    }
  }, true);
  window.addEventListener('keyup', function (event) {
    if (event.keyCode === BrivetKeys.TAB || event.keyCode === BrivetKeys.MUTE_KEY) {
      event.stopImmediatePropagation();
    }
  }, true);
  // A click on the page beside the controls leaves the focus nowhere: it
  // goes back to the game, as the keys expect. A focus gone out of the
  // window (Tab past the last control) stays gone.
  document.addEventListener('focusout', function (event) {
    if (event.relatedTarget) return;
    setTimeout(function () {
      if (document.hasFocus() && (!document.activeElement || document.activeElement === document.body)) {
        canvas.focus({ preventScroll: true });
      }
    }, 0);
  });
}

BrivetKeys.TAB = 9;
BrivetKeys.MUTE_KEY = 81;  // Q, for quiet

BrivetPage.loaded('keys.js');
