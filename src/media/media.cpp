#include "media/media.h"

#include <atomic>
#include <cstdlib>

Media media;

SoundSlot sound_table[SOUND_COUNT];

namespace {

std::atomic<bool> own_ending{false};

}  // namespace

void exit_program(int status) {
    own_ending = true;
    std::exit(status);
}

void quit_sdl_at_own_ending() {
    if (own_ending) SDL_Quit();
}
