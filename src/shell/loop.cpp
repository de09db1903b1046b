#include <cstdio>
#include <cstdlib>

#include "input/input.h"
#include "shell/shell.h"

Uint32 timer_callback(Uint32 interval, void*) {
    SDL_Event tick{};
    tick.type = SDL_USEREVENT;
    tick.user.code = TICK_EVENT_CODE;
    // A tick the full queue refuses is simply lost.
    SDL_PushEvent(&tick);
    return interval;
}

int run_event_loop(GameState* game) {
    SDL_Event event;
    Command command{};
    // Anything but 1 is a failure: a shut-down SDL may answer 0 or -1.
    while (SDL_WaitEvent(&event) == 1) {
        if (handle_event(game, event, command) == LoopStep::quit) return EXIT_SUCCESS;
    }
    std::fprintf(stderr, "Can't wait for events: %s\n", SDL_GetError());
    return EXIT_FAILURE;
}
