// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The least a program drawing the game's window can cost, the floor for the
// game's own CPU use and memory: the same start of SDL's video and timer, a
// window of the game's size, the game's own 40 ms clock and event wait, and
// after every tick the cheapest frame there is: the background picture,
// loaded as the game loads it, drawn over the whole window, and the window
// updated.
#include <SDL.h>

#include <cstdlib>

#include "media/media.h"
#include "program/program.h"
#include "shell/shell.h"

namespace {

constexpr DataFiles data_files = BRIVET_DATA_FILES("data/");

}  // namespace

int main(int, char**) {
    // The game's clock: its timer thread's slack, and its grid of ticks.
    loosen_timer_thread();
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
    tighten_main_thread();
    std::atexit(SDL_Quit);
    SDL_WM_SetCaption("Bare", "Bare");
    media.screen = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 0, SDL_SWSURFACE);
    if (media.screen == nullptr) return EXIT_FAILURE;
    media.background = load_image(data_files.background);
    if (linked_to_sdl12_compat()) keep_ticks_on_grid();
    SDL_AddTimer(TICK_MS, timer_callback, nullptr);
    SDL_Event event;
    while (SDL_WaitEvent(&event) == 1) {
        if (event.type == SDL_QUIT) return EXIT_SUCCESS;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) return EXIT_SUCCESS;
        if (event.type == SDL_USEREVENT) {
            take_tick();
            SDL_UpperBlit(media.background, nullptr, media.screen, nullptr);
            SDL_UpdateRect(media.screen, 0, 0, 0, 0);
        }
    }
    return EXIT_FAILURE;
}
