// Appended to the program's script: what the page (and the tests that drive
// it) can read of the game and its sound, without changing either.
Module['brivet'] = {
  ticks: function() { return Module['_brivet_ticks_run'](); },
  // Milliseconds spent in ticks, each with its frame: all of them, and the longest.
  tickCost: function() {
    return { totalMs: Module['_brivet_tick_ms_total'](), longestMs: Module['_brivet_tick_ms_longest']() };
  },
  phase: function() { return Module['_brivet_phase'](); },
  score: function() { return Module['_brivet_score'](); },
  // Whether this game's earthquake is still to come.
  quake: function() {
    return { ready: Module['_brivet_quake_ready']() };
  },
  cursor: function() {
    return { col: Module['_brivet_cursor_col'](), row: Module['_brivet_cursor_row']() };
  },
  // The board by column, as the game keeps it: colour, burst frame, falling.
  board: function() {
    var columns = [];
    var cols = Module['_brivet_board_cols'](), rows = Module['_brivet_board_rows']();
    for (var col = 0; col < cols; col++) {
      var cells = [];
      for (var row = 0; row < rows; row++) {
        cells.push({
          color: Module['_brivet_cell_color'](col, row),
          burst: Module['_brivet_cell_burst'](col, row),
          falling: Module['_brivet_cell_falling'](col, row)
        });
      }
      columns.push(cells);
    }
    return columns;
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
