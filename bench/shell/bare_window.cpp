// The least an SDL program of this kind can cost: a window of the game's
// size, a 40 ms timer posting events, and a loop asleep in SDL_WaitEvent
// that does nothing with them. The yardstick for the game's own CPU use.
#include <SDL.h>

#include <cstdlib>

#include "media/media.h"

namespace {

constexpr Uint32 TICK_MS = 40;

Uint32 post_tick(Uint32 interval, void*) {
    SDL_Event tick{};
    tick.type = SDL_USEREVENT;
    SDL_PushEvent(&tick);
    return interval;
}

}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return EXIT_FAILURE;
    std::atexit(SDL_Quit);
    SDL_WM_SetCaption("Bare", "Bare");
    if (SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 0, SDL_SWSURFACE) == nullptr)
        return EXIT_FAILURE;
    SDL_AddTimer(TICK_MS, post_tick, nullptr);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) return EXIT_SUCCESS;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) return EXIT_SUCCESS;
    }
    return EXIT_FAILURE;
}
