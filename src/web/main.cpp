// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The browser edition's entry: the program's start-up, then a loop the
// browser drives, called once per animation frame. The browser has no timer
// thread and no blocking wait, so the loop itself counts out the ticks and
// SDL's key repeat, and calls the program's tick directly.
#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>

#include "program/program.h"
#include "web/clock.h"
#include "web/journal.h"
#include "web/web.h"

namespace {

constexpr int BROWSER_PACES_THE_LOOP = 0;
constexpr int MAIN_NEVER_RETURNS = 1;
constexpr int32_t NO_PHASE_SHOWN = -1;

// The data lie in the page's file system where the desktop program finds
// them, preloaded before main starts.
constexpr DataFiles data_files = BRIVET_DATA_FILES(BRIVET_DATA_DIR);

// The page's side of the game: the status line and the end of the session.
// Each hook is optional, so the program runs on a bare page too.
EM_JS(void, tell_page_phase, (int phase), {
    if (Module.onPhase) Module.onPhase(phase);
});
EM_JS(void, tell_page_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, tell_page_quit, (), {
    if (Module.onQuit) Module.onQuit();
});

struct Loop {
    Clock clock;
    SDL_Event held_press;  // the press the held key repeats
    uint32_t frames_drawn;
    int32_t shown_phase;
    TickCost cost;
};

Loop loop;

void run_tick() {
    const double started_ms = emscripten_get_now();
    program_tick();
    const double spent_ms = emscripten_get_now() - started_ms;
    loop.cost.total_ms += spent_ms;
    if (spent_ms > loop.cost.longest_ms) loop.cost.longest_ms = spent_ms;
    if (++loop.frames_drawn == 1) tell_page_first_frame();
}

// Escape (or the page going away): the desktop program would end here. The
// page stays, so the game stops where it is and falls silent.
void stop_playing() {
    emscripten_cancel_main_loop();
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    tell_page_quit();
}

// Remembers the key that repeats, as SDL's key repeat does: the last one
// pressed, until it is released.
void follow_key_for_repeat(const SDL_Event& event, double now_ms) {
    if (event.type == SDL_KEYDOWN && event.key.state == SDL_PRESSED) {
        loop.held_press = event;
        clock_key_pressed(loop.clock, event.key.keysym.sym, now_ms);
    } else if (event.type == SDL_KEYUP) {
        clock_key_released(loop.clock, event.key.keysym.sym);
    }
}

void step() {
    const double now_ms = emscripten_get_now();
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        follow_key_for_repeat(event, now_ms);
        if (program_event(event) == LoopStep::quit) {
            stop_playing();
            return;
        }
    }
    // Repeats and ticks in the order they fell due since the last call.
    clock_drop_missed(loop.clock, now_ms);
    for (;;) {
        const ClockStep due = clock_next_due(loop.clock, now_ms);
        if (due == ClockStep::none) break;
        if (due == ClockStep::tick) {
            run_tick();
        } else if (program_event(loop.held_press) == LoopStep::quit) {
            stop_playing();
            return;
        }
    }
    const int32_t phase = program_game()->phase;
    if (phase != loop.shown_phase) {
        loop.shown_phase = phase;
        tell_page_phase(loop.shown_phase);
    }
}

}  // namespace

uint32_t ticks_run() { return loop.clock.ticks_run; }
void resume_ticks(uint32_t ticks_run) { clock_resume(loop.clock, ticks_run); }
const TickCost& tick_cost() { return loop.cost; }

int main(int, char**) {
    program_start_sdl();

    program_name_window(data_files);
    program_open_window();
    program_load_pictures(data_files);
    // The browser holds the sound back until the player's first key press or
    // click; the music then starts from its beginning.
    program_load_audio(data_files);

    if (!program_start_game()) return EXIT_FAILURE;
    journal_follow();
    loop.shown_phase = NO_PHASE_SHOWN;
    clock_start(loop.clock, emscripten_get_now());
    // The first tick and its frame now, not at the browser's next animation
    // frame; the desktop's come one timer period after its timer starts.
    step();
    emscripten_set_main_loop(step, BROWSER_PACES_THE_LOOP, MAIN_NEVER_RETURNS);
}
