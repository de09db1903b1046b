// A look at a sound file's header before the mixer sees it: SDL's audio
// converter crashes on a WAVE format it cannot take (no channels, a rate of
// nearly nothing or billions), so such a file must never reach it.
#pragma once

#include <SDL.h>

// True when the mixer may be handed the stream: a RIFF WAVE file whose format
// the game can play, or a file of no kind the mixer converts (it refuses that
// itself). Otherwise false, with SDL's error text saying why. The stream is
// left at the position it had.
bool wav_header_is_playable(SDL_RWops* stream);
