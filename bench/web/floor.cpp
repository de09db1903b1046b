// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The browser edition's floor, the yardstick for its costs: the game's page,
// its start of SDL's video, its loop called once per animation frame and its
// clock, and after every tick the cheapest frame there is: the background
// picture, loaded as the game loads it, drawn over the whole canvas. Its
// ticks and the time they take read as the game's do.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>

#include "media/media.h"
#include "web/clock.h"
#include "web/web.h"

namespace {

constexpr int DISPLAY_DEPTH = 0;
constexpr int BROWSER_PACES_THE_LOOP = 0;
constexpr int MAIN_NEVER_RETURNS = 1;

constexpr DataFiles data_files = BRIVET_DATA_FILES(BRIVET_DATA_DIR);

EM_JS(void, tell_page_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

Clock page_clock;
TickCost cost;

void draw_tick() {
    const double started_ms = emscripten_get_now();
    SDL_UpperBlit(media.background, nullptr, media.screen, nullptr);
    SDL_UpdateRect(media.screen, 0, 0, 0, 0);
    const double spent_ms = emscripten_get_now() - started_ms;
    cost.total_ms += spent_ms;
    if (spent_ms > cost.longest_ms) cost.longest_ms = spent_ms;
    if (page_clock.ticks_run == 1) tell_page_first_frame();
}

void step() {
    const double now_ms = emscripten_get_now();
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
    }
    clock_drop_missed(page_clock, now_ms);
    while (clock_next_due(page_clock, now_ms) == ClockStep::tick) draw_tick();
}

}  // namespace

// The page keeps a running game through this door; the floor plays none,
// so there is never one to keep.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t brivet_keep() { return 0; }

uint32_t ticks_run() { return page_clock.ticks_run; }
const TickCost& tick_cost() { return cost; }

int main(int, char**) {
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
    media.screen = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, DISPLAY_DEPTH, SDL_SWSURFACE);
    media.background = load_image(data_files.background);
    clock_start(page_clock, emscripten_get_now());
    emscripten_set_main_loop(step, BROWSER_PACES_THE_LOOP, MAIN_NEVER_RETURNS);
}
