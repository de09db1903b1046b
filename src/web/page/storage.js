// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the page keeps on the device: the best score and three settings, and
// nothing else. Where the browser refuses storage (private browsing, a full
// quota) the page keeps them in memory and forgets them on leaving.
function BrivetStorage() {
  this.memory = {};
  try {
    var probe = 'brivet-probe';
    window.localStorage.setItem(probe, probe);
    window.localStorage.removeItem(probe);
    this.store = window.localStorage;
  } catch (refused) {
    this.store = null;
  }
}

BrivetStorage.KEYS = { best: 'brivet-best', vibration: 'brivet-vibration', sound: 'brivet-sound',
                       music: 'brivet-music' };

BrivetStorage.prototype.get = function (name) {
  var key = BrivetStorage.KEYS[name];
  if (this.store) {
    try {
      return this.store.getItem(key);
    } catch (refused) {
      // read as what memory holds
    }
  }
  return Object.prototype.hasOwnProperty.call(this.memory, key) ? this.memory[key] : null;
};

BrivetStorage.prototype.set = function (name, value) {
  var key = BrivetStorage.KEYS[name];
  this.memory[key] = String(value);
  if (!this.store) return;
  try {
    this.store.setItem(key, String(value));
  } catch (refused) {
    // kept in memory only
  }
};

BrivetStorage.prototype.best = function () {
  var best = parseInt(this.get('best'), 10);
  return best > 0 ? best : 0;
};

BrivetStorage.prototype.setBest = function (score) { this.set('best', score); };

// The music's level on the mixer's scale, or null if none was kept.
BrivetStorage.prototype.music = function () {
  var level = parseInt(this.get('music'), 10);
  return level >= 0 && level <= BRIVET_NUMBERS.MIXER_MAX_VOLUME ? level : null;
};
BrivetStorage.prototype.setMusic = function (level) { this.set('music', level); };

// A setting that is on unless the player turned it off.
BrivetStorage.prototype.on = function (name) { return this.get(name) !== 'off'; };
BrivetStorage.prototype.setOn = function (name, on) { this.set(name, on ? 'on' : 'off'); };

BrivetPage.loaded('storage.js');
