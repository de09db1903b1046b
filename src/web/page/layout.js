// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The picture and the panel, below it or beside it, whichever leaves the
// picture larger.
//
// With a mouse, a whole number of screen pixels per game pixel keeps every
// pixel square and sharp; it is taken wherever it fills at least WHOLE_FILL
// of the room, else the picture takes all the room there is. Between whole
// numbers, under SHARP_FROM screen pixels a game pixel the unequal widths of
// sharp pixels show (strokes of the digits, the banners' round frames), so
// the picture is smoothed; from there on sharp pixels look better.
//
// Under a finger, size is worth more than sharp pixels: the picture takes
// all the room, smoothed unless that is a whole factor. Beside the picture
// the panel is as narrow as lets it fit the height, and a phone on its side,
// its height the limit, suggests turning it upright.
function BrivetLayout(numbers, elements) {
  this.width = numbers.WINDOW_WIDTH;
  this.height = numbers.WINDOW_HEIGHT;
  this.stage = elements.stage;
  this.canvas = elements.canvas;
  this.panel = elements.panel;
  this.turn = elements.turn;
  this.touch = window.matchMedia('(pointer: coarse)');
  this.scale = 1;
}

BrivetLayout.PAD = 4;
BrivetLayout.GAP = 8;
BrivetLayout.WHOLE_FILL = 0.8;
BrivetLayout.SHARP_FROM = 3;
// The widths the panel may take beside the picture, narrowest first, in
// the page's print (em).
BrivetLayout.BESIDE_WIDTHS = [14, 18, 24, 30];
// A screen on its side lower than this (CSS px) is a phone's.
BrivetLayout.PHONE_HEIGHT = 600;
// Screen pixels per game pixel this close to a whole number are that number.
BrivetLayout.WHOLE_NEAR = 0.01;

BrivetLayout.prototype.sizeFor = function (roomWidth, roomHeight, ratio) {
  var exact = Math.min(roomWidth * ratio / this.width, roomHeight * ratio / this.height);
  var whole = Math.floor(exact + BrivetLayout.WHOLE_NEAR);
  if (this.touch.matches) {
    if (whole >= 1 && exact - whole < BrivetLayout.WHOLE_NEAR) return { scale: whole / ratio, sharp: true };
    return { scale: exact / ratio, sharp: false };
  }
  whole = Math.floor(exact);
  if (whole >= 1 && whole >= BrivetLayout.WHOLE_FILL * exact) return { scale: whole / ratio, sharp: true };
  return { scale: exact / ratio, sharp: exact >= BrivetLayout.SHARP_FROM };
};

// The layouts to weigh: below, and beside at each of the panel's widths.
BrivetLayout.prototype.candidates = function () {
  var list = [{ layout: 'below', panelWidth: '' }];
  BrivetLayout.BESIDE_WIDTHS.forEach(function (em) {
    list.push({ layout: 'beside', panelWidth: em + 'em' });
  });
  return list;
};

BrivetLayout.prototype.fit = function () {
  var ratio = window.devicePixelRatio || 1;
  var PAD = BrivetLayout.PAD, GAP = BrivetLayout.GAP;
  var width = window.innerWidth - 2 * PAD, height = window.innerHeight - 2 * PAD;
  var upright = this.touch.matches && window.innerWidth > window.innerHeight &&
    window.innerHeight < BrivetLayout.PHONE_HEIGHT;
  this.turn.hidden = !upright;
  var best = null;
  var layout = this;
  this.candidates().forEach(function (candidate) {
    layout.stage.className = candidate.layout;
    layout.panel.style.width = candidate.panelWidth;
    var box = layout.panel.getBoundingClientRect();
    var below = candidate.layout === 'below';
    var roomWidth = below ? width : width - GAP - box.width;
    var roomHeight = below ? height - GAP - box.height : height;
    if (roomWidth <= 0 || roomHeight <= 0 || box.height > height || box.width > width) return;
    var size = layout.sizeFor(roomWidth, roomHeight, ratio);
    // A larger picture wins; of equal ones, the first (the narrower panel).
    if (!best || size.scale > best.scale + 1e-9) {
      best = { candidate: candidate, scale: size.scale, sharp: size.sharp };
    }
  });
  if (!best) best = { candidate: this.candidates()[0], scale: Math.min(1, width / this.width), sharp: false };
  // Its class says the layout, and no longer that the page is not yet
  // fitted: the page shows first once fitted, so nothing moves at start.
  this.stage.className = best.candidate.layout;
  this.panel.style.width = best.candidate.panelWidth;
  this.canvas.classList.toggle('smooth', !best.sharp);
  var root = document.documentElement.style;
  root.setProperty('--game-width', this.width * best.scale + 'px');
  root.setProperty('--game-height', this.height * best.scale + 'px');
  this.scale = best.scale;
  return best.scale;
};

// Fits now, on every change of the window, and whenever the panel's size
// changes (its height follows its text's width: a new layout or font). A
// change between mouse and finger start.js fits, after the panel's words
// change: a listener here would hear of it first, and fit the old words.
BrivetLayout.prototype.follow = function () {
  var layout = this;
  var fit = function () { layout.fit(); };
  window.addEventListener('resize', fit);
  if (window.ResizeObserver) {
    var panelSize = '';
    new ResizeObserver(function () {
      var box = layout.panel.getBoundingClientRect();
      var size = box.width + 'x' + box.height;
      if (size !== panelSize) {
        panelSize = size;
        fit();
      }
    }).observe(this.panel);
  }
  fit();
};

BrivetPage.loaded('layout.js');
