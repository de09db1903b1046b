// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// A look at the music file's first MPEG audio frame before the mixer sees
// it. The mixer decodes each frame into a buffer of its own and converts it
// there to the device's format; where the converter needs more room than
// that buffer has (sdl12-compat's does for most rates other than the
// device's), it writes past its end and the game crashes.
#pragma once

// True when the mixer may be handed the file: an MPEG audio stream whose
// frames it can convert in place to the open device's format. Otherwise
// false, with SDL's error text saying why: the system's reason when the file
// cannot be read, an empty file, no MPEG audio frame where one must begin,
// or frames too big to convert. Call it once the audio device is open.
bool music_is_playable(const char* path);
