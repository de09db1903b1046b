// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The music file walked before the mixer sees it, frame by frame, the way
// the mixer's own decoder (libmad) will read it. The mixer builds its
// converter from the first frame its decoder decodes, whatever the file's
// first header says, and then converts every later frame with it, in place,
// in a buffer of its own: a frame that needs more room there than the buffer
// has is written past its end, and frames of another format than the first
// play at the wrong speed or as noise.
#pragma once

#include <SDL_mixer.h>

#include <vector>

// The music the mixer plays, or null with SDL's error text saying why. On
// the desktop the file is read once, checked (music_is_playable) and handed
// to the mixer from those very bytes, kept for the process's life: a file
// changed on disk while the game plays is never read again. Call it once
// the audio device is open.
Mix_Music* load_checked_music(const char* path);

#ifndef __EMSCRIPTEN__
// The whole file in `bytes`, or false with SDL's error text saying why: the
// system's reason when the file cannot be read or is no regular file, or a
// file larger than any track, refused before it is read.
bool read_music(const char* path, std::vector<unsigned char>& bytes);
// True when the mixer may be handed the music: every frame its decoder will
// decode, on the first pass and as the loop starts again, converts within the
// mixer's buffer to the open device's format, at the music's own speed, in
// whole samples. Otherwise false, with SDL's error text saying why: an empty
// file, no frame the decoder decodes, a rate the converter plays at the
// wrong speed, a frame that needs more room than the mixer has, or a change
// of format along the way. Call it once the audio device is open.
bool music_is_playable(const std::vector<unsigned char>& bytes);
#endif
