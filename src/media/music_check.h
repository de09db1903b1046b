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

// True when the mixer may be handed the file: every frame its decoder will
// decode, on the first pass and as the loop starts again, converts within the
// mixer's buffer to the open device's format, at the music's own speed, in
// whole samples. Otherwise false, with SDL's error text saying why: the
// system's reason when the file cannot be read or is no regular file, an
// empty file, no frame the decoder decodes, a rate the converter plays at the
// wrong speed, a frame that needs more room than the mixer has, or a change
// of format along the way. Call it once the audio device is open.
bool music_is_playable(const char* path);
