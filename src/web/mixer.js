// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Emscripten's SDL_mixer plays every chunk at its channel's volume and has
// no Mix_VolumeChunk of its own (it throws). The game sets each of its sounds
// to the mixer's full volume once, which is how the browser plays them; the
// chunk keeps the number so that reading it back answers as SDL_mixer does.
(typeof addToLibrary === 'function' ? addToLibrary : function (entries) {
  mergeInto(LibraryManager.library, entries);
})({
  Mix_VolumeChunk__deps: ['$SDL'],
  Mix_VolumeChunk: function (chunk, volume) {
    var info = SDL.audios[chunk];
    if (!info) return -1;
    var previous = info.volume === undefined ? 128 : info.volume;
    if (volume >= 0) info.volume = Math.min(volume, 128);
    return previous;
  }
});
