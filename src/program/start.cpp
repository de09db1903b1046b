// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The start-up both platforms share, in the order they call it.
#include "program/program.h"
#include "view/view.h"

namespace {

constexpr int DISPLAY_DEPTH = 0;  // whatever depth the display has

// The one game record, kept for the life of the process.
GameState* game;

}  // namespace

void program_name_window(const DataFiles& files) {
    SDL_WM_SetCaption(WINDOW_CAPTION, WINDOW_CAPTION);
    // The icon must be in place before the window opens.
    set_window_icon(files.icon);
}

void program_open_window() {
    media.screen = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, DISPLAY_DEPTH, SDL_SWSURFACE);
}

void program_load_pictures(const DataFiles& files) {
    media.sheet = load_image(files.sheet);
    media.background = load_image(files.background);
    media.help = load_image(files.help);
}

void program_load_audio(const DataFiles& files) { load_audio(files); }

GameState* program_start_game() {
    game = game_create();
    if (game != nullptr) game_set_sink(game, on_game_event);
    return game;
}

const GameState* program_game() { return game; }
