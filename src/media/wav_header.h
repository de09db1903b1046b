// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// A look at a sound file's header before the mixer sees it: SDL's audio
// converter crashes on a WAVE format it cannot take (no channels, a rate of
// nearly nothing or billions), so such a file must never reach it.
#pragma once

#include <SDL.h>

// True when the mixer may be handed the file: a RIFF WAVE file whose format
// the game can play, or one of no kind the mixer converts (the mixer refuses
// those itself). Otherwise false, with SDL's error text saying why: the
// system's reason when the file cannot be read.
bool wav_header_is_playable(const char* path);
