// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Appended to the program's script: what the page (and the tests that drive
// it) can read of the game and its sound, without changing either.
// The pictures the browser decoded while the data loaded, by path: a table
// on Module in older Emscripten releases, a variable of this script in newer
// ones; the program's picture loads read it.
Module['brivetDecodedPictures'] = function() {
  return typeof preloadedImages !== 'undefined' ? preloadedImages : Module['preloadedImages'];
};
Module['brivet'] = {
  ticks: function() { return Module['_brivet_ticks_run'](); },
  // Milliseconds spent in ticks, each with its frame: all of them, and the longest.
  tickCost: function() {
    return { totalMs: Module['_brivet_tick_ms_total'](), longestMs: Module['_brivet_tick_ms_longest']() };
  },
  phase: function() { return Module['_brivet_phase'](); },
  score: function() { return Module['_brivet_score'](); },
  // The score the panel shows, rolling toward score one point a tick.
  shownScore: function() { return Module['_brivet_shown_score'](); },
  // Ticks run in this game, which set the drop pace.
  gameTicks: function() { return Module['_brivet_game_ticks'](); },
  // Earthquake ticks still to run.
  shake: function() { return Module['_brivet_shake'](); },
  // The events the game reported, numbered from 0 at start-up: eventCount()
  // of them so far, events(from) those from number `from` on that are still
  // kept (each { n, type, points, count, col, row, tick, score }, the score
  // as it stood when the event came), eventsOfType(t) how many of type t
  // came in all.
  eventCount: function() { return Module['_brivet_event_count'](); },
  events: function(from) {
    var count = Module['_brivet_event_count']();
    var list = [];
    var field = Module['_brivet_event_field'];
    for (var n = Math.max(from || 0, 0); n < count; n++) {
      if (field(n, 0) < 0) continue;
      list.push({ n: n, type: field(n, 0), points: field(n, 1), count: field(n, 2),
                  col: field(n, 3), row: field(n, 4), tick: field(n, 5),
                  score: field(n, 6) });
    }
    return list;
  },
  eventsOfType: function(type) { return Module['_brivet_events_of_type'](type); },
  // Whether this game's earthquake is still to come.
  quake: function() {
    return { ready: Module['_brivet_quake_ready']() };
  },
  cursor: function() {
    return { col: Module['_brivet_cursor_col'](), row: Module['_brivet_cursor_row']() };
  },
  // How many colours this game deals.
  colorCount: function() { return Module['_brivet_color_count'](); },
  // The tick counters of gravity, the quickening pace, the drops and the
  // burst frames.
  counters: function() {
    var counter = Module['_brivet_tick_counter'];
    return { gravity: counter(0), hurry: counter(1), spawn: counter(2), burst: counter(3) };
  },
  // One cell of the board, as the game keeps it: colour, burst frame,
  // falling, moved and matched; off the board every field reads -1.
  cell: function(col, row) {
    return {
      color: Module['_brivet_cell_color'](col, row),
      burst: Module['_brivet_cell_burst'](col, row),
      falling: Module['_brivet_cell_falling'](col, row),
      moved: Module['_brivet_cell_moved'](col, row),
      matched: Module['_brivet_cell_matched'](col, row)
    };
  },
  // The board by column, each cell as cell() reads it.
  board: function() {
    var columns = [];
    var cols = Module['_brivet_board_cols'](), rows = Module['_brivet_board_rows']();
    for (var col = 0; col < cols; col++) {
      var cells = [];
      for (var row = 0; row < rows; row++) cells.push(Module['brivet'].cell(col, row));
      columns.push(cells);
    }
    return columns;
  },
  // The running or paused game in its kept form (a Uint8Array of its own),
  // or null when no game is on: the one door the page keeps a game through.
  keep: function() {
    var size = Module['_brivet_keep']();
    if (!size) return null;
    var at = Module['_brivet_kept_buffer']();
    return HEAPU8.slice(at, at + size);
  },
  // Puts a kept game (its bytes) in place, paused: 'resumed', or 'older',
  // 'newer' (kept by another version of its form) or 'damaged', the game
  // then unchanged; why() says what was wrong.
  resume: function(bytes) {
    var room = Module['_brivet_kept_room']();
    var size = Math.min(bytes.length, room + 1);
    var at = Module['_brivet_kept_buffer']();
    HEAPU8.set(bytes.subarray(0, Math.min(size, room)), at);
    return ['resumed', 'older', 'newer', 'damaged'][Module['_brivet_resume'](size)];
  },
  why: function() {
    var text = '';
    for (var at = Module['_brivet_kept_why'](); HEAPU8[at]; at++) text += String.fromCharCode(HEAPU8[at]);
    return text;
  },
  // The browser's audio clock runs once the player has pressed a key or
  // clicked; the music is heard once its source is started on that clock.
  audio: function() {
    var context = SDL.audioContext;
    var playing = 0;
    for (var i = 0; i < (SDL.channels || []).length; i++) {
      var audio = SDL.channels[i].audio;
      if (audio && !audio.paused) playing++;
    }
    return {
      context: context ? context.state : 'none',
      time: context ? context.currentTime : 0,
      music: !!(SDL.music.audio && SDL.music.audio.webAudioNode),
      musicVolume: SDL.music.volume,
      channelsPlaying: playing
    };
  }
};
