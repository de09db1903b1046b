// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The start-up both platforms share, in the order they call it.
#include "program/program.h"
#include "program/state.h"
#include "view/view.h"

namespace {

constexpr int DISPLAY_DEPTH = 0;  // whatever depth the display has

}  // namespace

Program program;

void program_start_sdl() {
    // No parachute: SDL installs no handlers for fatal signals.
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
}

void program_name_window(const DataFiles& files) {
    SDL_WM_SetCaption(WINDOW_CAPTION, WINDOW_CAPTION);
    // The icon must be in place before the window opens.
    set_window_icon(files.icon);
}

void program_open_window() {
    media.screen = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, DISPLAY_DEPTH, SDL_SWSURFACE);
    if (media.screen == nullptr) keep_window_error();
}

void program_load_pictures(const DataFiles& files) {
    media.sheet = load_image(files.sheet);
    media.background = load_image(files.background);
    media.help = load_image(files.help);
}

void program_load_audio(const DataFiles& files) { load_audio(files); }

bool program_start_game() {
    program.game = game_create();
    if (program.game == nullptr) return false;
    game_set_sink(program.game, on_game_event);
    return true;
}

const GameState* program_game() { return program.game; }

void program_set_sink(EventSink sink) { game_set_sink(program.game, sink); }
