// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The music comes after the game has started: it is a file of its own beside
// the page, not in brivet.data, and the page downloads it once the program,
// the pictures and the sounds are in. The program loads and plays the music
// at start-up as on the desktop; Mix_LoadMUS then gives a sound whose bytes
// are still on their way, and Emscripten's mixer, asked to play a sound
// before it is decoded, starts it once it is (SDL.playWebAudio). The page
// offers such a file through Module.lateFile(path): a function that is
// handed the decoding, or null for a file the program reads as it is.
(typeof addToLibrary === 'function' ? addToLibrary : function (entries) {
  mergeInto(LibraryManager.library, entries);
})({
  Mix_LoadMUS__deps: ['$SDL', 'Mix_LoadWAV_RW', 'SDL_RWFromFile', 'SDL_FreeRW'],
  Mix_LoadMUS: function (filename) {
    var arrives = Module.lateFile && Module.lateFile(UTF8ToString(filename));
    if (!arrives || !SDL.webAudioAvailable()) {
      var stream = _SDL_RWFromFile(filename);
      var loaded = _Mix_LoadWAV_RW(stream);
      _SDL_FreeRW(stream);
      return loaded;
    }
    // While onDecodeComplete is a list, the mixer waits to play the sound.
    var webAudio = { onDecodeComplete: [] };
    arrives(function decode(bytes) {
      return new Promise(function (resolve, reject) {
        var decoding = SDL.audioContext.decodeAudioData(bytes, function (decoded) {
          var waiting = webAudio.onDecodeComplete;
          webAudio.decodedBuffer = decoded;
          webAudio.onDecodeComplete = undefined;
          waiting.forEach(function (play) { play(); });
          resolve();
        }, reject);
        // The browser's promise fails too, beside the callback, which has
        // said so.
        if (decoding && decoding.catch) decoding.catch(function () {});
      });
    });
    SDL.audios.push({ source: UTF8ToString(filename), audio: undefined, webAudio: webAudio });
    return SDL.audios.length - 1;
  }
});
