// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The desktop program's entry: the program's start-up with the desktop's own
// steps between, in a fixed order, then the event loop until the player quits.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "program/program.h"
#include "shell/shell.h"

namespace {

// Every path is fixed when the program is built; it reads no setting.
constexpr DataFiles data_files = BRIVET_DATA_FILES(BRIVET_DATA_DIR);

}  // namespace

int main(int, char**) {
    keep_standard_streams();
    // Each line is out at once, also into a pipe or a launcher's log.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    prefer_software_framebuffer();
    prefer_square_pixels();
    loosen_timer_thread();
    start_sdl_watched(program_start_sdl);
    tighten_main_thread();
    std::atexit(shut_down_at_exit);

    program_name_window(data_files);
    // Without a window the first picture has no screen to convert to, and
    // start-up stops there as it does where SDL finds no display at all.
    if (video_draws_somewhere()) {
        scale_window_to_screen();
        program_open_window();
    }
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY_MS, KEY_REPEAT_INTERVAL_MS);
    program_load_pictures(data_files);
    program_load_audio(data_files);

    if (linked_to_sdl12_compat()) keep_ticks_on_grid();
    SDL_TimerID tick_timer = SDL_AddTimer(TICK_MS, timer_callback, nullptr);
    if (!program_start_game()) exit_program(EXIT_FAILURE);
    const int status = run_event_loop();
    // On sdl12-compat the timer's thread can outlive SDL_Quit and post a tick
    // into a library being unloaded at exit: no tick is posted from here on.
    SDL_RemoveTimer(tick_timer);
    exit_program(status);
}
