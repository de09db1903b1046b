// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Draws the docs' mock-ups with the game's own renderer: one frame for each
// phase, from records set up by hand, on the dummy video driver with the real
// pictures. Writes help.bmp, running.bmp, paused.bmp and over.bmp.
//   brivet_mockups OUTPUT_DIR
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "game/game.h"
#include "media/media.h"
#include "program/program.h"
#include "view/view.h"

namespace {

constexpr DataFiles data_files = BRIVET_DATA_FILES(BRIVET_SOURCE_DATA);
// A screen as deep as an ordinary desktop's; the dummy driver would pick 8 bits.
constexpr int SCREEN_DEPTH = 32;

using Board = Cell[BOARD_COLS][BOARD_ROWS];

// Columns of about `height` blocks with no run of three left standing.
void fill_sample_board(Board& board, unsigned seed, int32_t height) {
    std::mt19937 pick(seed);
    for (int32_t col = 0; col < BOARD_COLS; ++col) {
        const int32_t top = BOARD_ROWS - (height - 3 + static_cast<int32_t>(pick() % 4));
        for (int32_t row = BOARD_ROWS - 1; row >= top; --row) {
            int32_t color = 0;
            bool makes_run = true;
            while (makes_run) {
                color = static_cast<int32_t>(pick() % COLOR_COUNT) + 1;
                const bool left = col >= 2 && board[col - 1][row].color == color &&
                                  board[col - 2][row].color == color;
                const bool below = row <= BOARD_ROWS - 3 && board[col][row + 1].color == color &&
                                   board[col][row + 2].color == color;
                makes_run = left || below;
            }
            board[col][row] = Cell{color, 0, 0, 0, 0};
        }
    }
}

GameState running_game() {
    GameState game{};
    game.phase = PHASE_RUNNING;
    game.color_count = COLOR_COUNT;
    fill_sample_board(game.board, 3, 8);
    // A row of three bursting at frame 3 and an older column of three at frame 5.
    for (int32_t col = 1; col <= 3; ++col) game.board[col][12] = Cell{4, 0, 0, 3, 0};
    for (int32_t row = 11; row <= 13; ++row) game.board[5][row] = Cell{2, 0, 0, BURST_FRAMES, 0};
    game.cursor_col = 2;
    game.cursor_row = 9;
    game.score = 1240;
    game.shown_score = 1235;
    game.quake_ready = 1;
    return game;
}

GameState lost_game() {
    GameState game{};
    game.phase = PHASE_OVER;
    game.color_count = COLOR_COUNT;
    fill_sample_board(game.board, 11, 15);
    game.board[2][0] = Cell{5, 0, 0, 0, 0};  // the drop that found its column full
    game.cursor_col = 1;
    game.cursor_row = 3;
    game.score = 4870;
    game.shown_score = 4870;
    return game;
}

// Draws `frames` frames of the record, the last one with the frame counter at
// `counter`, and saves that one.
bool save_frame(const GameState& game, int32_t counter, int frames, const std::string& path) {
    frame_counter = (counter - frames + FRAME_CYCLE * frames) % FRAME_CYCLE;
    for (int i = 0; i < frames; ++i) render_frame(&game);
    if (SDL_SaveBMP(media.screen, path.c_str()) != 0) {
        std::fprintf(stderr, "Can't write %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string out = std::string(argv[1]) + "/";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Can't start SDL's video: %s\n", SDL_GetError());
        return 1;
    }
    std::atexit(SDL_Quit);
    media.screen = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, SCREEN_DEPTH, SDL_SWSURFACE);
    if (media.screen == nullptr) {
        std::fprintf(stderr, "Can't open the screen: %s\n", SDL_GetError());
        return 1;
    }
    program_load_pictures(data_files);
    media.audio_enabled = false;  // the pause frame starts no sound

    // The help screen as the program opens on it: the record fresh from
    // game_create, the first frame.
    GameState* created = game_create();
    if (created == nullptr) return 1;
    bool saved = save_frame(*created, 1, 1, out + "help.bmp");
    std::free(created);

    // A run found five frames ago: the sink launched its +5, which has flown since.
    GameState running = running_game();
    std::srand(7);
    const GameEvent cleared{EV_CLEAR, 5, 3, 2, 12};
    on_game_event(&running, &cleared);
    saved = saved && save_frame(running, 4, 6, out + "running.bmp");

    GameState paused = running;
    paused.phase = PHASE_PAUSED;
    paused.shown_score = paused.score;
    bonus_popup.active = false;
    saved = saved && save_frame(paused, 12, 1, out + "paused.bmp");

    saved = saved && save_frame(lost_game(), 1, 1, out + "over.bmp");

    SDL_FreeSurface(media.sheet);
    SDL_FreeSurface(media.background);
    SDL_FreeSurface(media.help);
    return saved ? 0 : 1;
}
