// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Under a finger the game's pictures speak taps: the help and the sprite
// sheet that the program loads are, on a touch device, the variants packed
// beside them (from data/web/touch/). The browser decodes every packed
// picture into a table by path while the data load, and the program's
// picture loads read that table; once it is full and before the program
// starts, the touch variants take the desktop pictures' places in it. The
// program's calls stay the same; with a mouse the pictures are the desktop's.
(function () {
  'use strict';
  // A page file before this one failed, and said so.
  if (!BrivetPage.ready()) return;
  var Module = window.Module;
  var TOUCH_VARIANT = /\/touch\/([^/]+)$/;
  var pageHook = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    var touch = window.matchMedia('(pointer: coarse)').matches;
    var decoded = Module.brivetDecodedPictures();
    Object.keys(decoded).forEach(function (path) {
      var found = TOUCH_VARIANT.exec(path);
      if (!found) return;
      if (touch) decoded[path.slice(0, found.index) + '/img/' + found[1]] = decoded[path];
      // Nothing loads the variant under its own path: its decoded copy goes.
      delete decoded[path];
    });
    if (pageHook) pageHook();
  };
})();
