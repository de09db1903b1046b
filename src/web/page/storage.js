// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the page keeps on the device: the best score, three settings and
// the game left running, and nothing else. Where the browser refuses storage
// (private browsing, a full quota) the page keeps them in memory and forgets
// them on leaving.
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
                       music: 'brivet-music', game: 'brivet-game' };
// The score is the game's 32-bit number: a best beyond it no game reached.
BrivetStorage.MOST_SCORE = 2147483647;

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

BrivetStorage.prototype.remove = function (name) {
  var key = BrivetStorage.KEYS[name];
  delete this.memory[key];
  if (!this.store) return;
  try {
    this.store.removeItem(key);
  } catch (refused) {
    // nothing kept to remove
  }
};

// A best as kept: its number, 0 for none, or null for one no game could
// have made (not a whole number of the score's range).
BrivetStorage.readBest = function (text) {
  if (text === null || text === undefined) return 0;
  if (!/^[0-9]{1,10}$/.test(text)) return null;
  var best = Number(text);
  return best <= BrivetStorage.MOST_SCORE ? best : null;
};

// The best kept now, read at the time of asking: another tab may have
// written it since. One no game could have made is dropped.
BrivetStorage.prototype.best = function () {
  var best = BrivetStorage.readBest(this.get('best'));
  if (best !== null) return best;
  this.remove('best');
  this.droppedBest = true;
  return 0;
};

// Writes `score` as the best only if it beats the best kept now; gives the
// best there is.
BrivetStorage.prototype.raiseBest = function (score) {
  var kept = this.best();
  if (score <= kept) return kept;
  this.set('best', score);
  return score;
};

// The music's level on the mixer's scale, or null if none was kept.
BrivetStorage.prototype.music = function () {
  var level = parseInt(this.get('music'), 10);
  return level >= 0 && level <= BRIVET_NUMBERS.MIXER_MAX_VOLUME ? level : null;
};
BrivetStorage.prototype.setMusic = function (level) { this.set('music', level); };

// A setting that is on unless the player turned it off.
BrivetStorage.prototype.on = function (name) { return this.get(name) !== 'off'; };
BrivetStorage.prototype.setOn = function (name, on) { this.set(name, on ? 'on' : 'off'); };

// The game left running: one for the device, kept by the tab playing it,
// as { tab, game } where game is the program's kept form in base 64.
// `tab` names this page among the device's tabs.
BrivetStorage.MOST_KEPT_CHARS = 65536;

BrivetStorage.prototype.keepGame = function (tab, bytes) {
  var binary = '';
  for (var i = 0; i < bytes.length; i++) binary += String.fromCharCode(bytes[i]);
  var value = JSON.stringify({ tab: tab, game: window.btoa(binary) });
  this.set('game', value);
  return value.length;
};

// The kept game: null for none, { tab, bytes } for one, or { bad: why } for
// something that is no kept game of ours.
BrivetStorage.prototype.keptGame = function () {
  return BrivetStorage.readKept(this.get('game'));
};

BrivetStorage.readKept = function (text) {
  if (text === null || text === undefined) return null;
  if (text.length > BrivetStorage.MOST_KEPT_CHARS) return { bad: 'too large' };
  try {
    var kept = JSON.parse(text);
    if (!kept || typeof kept.tab !== 'string' || typeof kept.game !== 'string') return { bad: 'not a kept game' };
    var binary = window.atob(kept.game);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return { tab: kept.tab, bytes: bytes };
  } catch (unreadable) {
    return { bad: 'not a kept game' };
  }
};

// The game's tab is the one it was kept by, whatever it is doing now.
BrivetStorage.prototype.gameTab = function () {
  var kept = this.keptGame();
  return kept && !kept.bad ? kept.tab : null;
};

// The back/forward cache keeps no page that listens for `unload`, and
// Emscripten's SDL listens for it on window, to post SDL_QUIT: a page that
// is left ends the same whether or not it hears it. Refused here, before the
// program's script runs, whoever asks.
(function () {
  var add = window.addEventListener;
  window.addEventListener = function (type) {
    if (type === 'unload') return undefined;
    return add.apply(this, arguments);
  };
  try {
    Object.defineProperty(window, 'onunload', { configurable: true, get: function () { return null; },
                                                set: function () {} });
  } catch (fixed) {
    // a browser that will not have it changed: nothing there sets it
  }
})();

BrivetPage.loaded('storage.js');
