// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The desktop's side of the browser's comparisons: plays a script of the
// recorded games' form (tests/game/replay.h) through the program as the
// desktop builds it, over the SDL drivers the environment names (the tests
// take the dummy ones, or an X server where they want frames in true
// colour), with the keys' and the pointer's events the desktop loop hands
// it, and a tick with its frame for every tick of the script. The program
// seeds from the clock, which reads the script's seed.
//
//   desktop_game SCRIPT [--lead N] [--ticks FILE] [--frames EVERY DIR]
//
// Writes the script with the program's log to the standard output. --lead
// runs N ticks before the script's first, as the page may have run on its
// help screen before its test takes over; --ticks writes one line a tick of
// what the player sees; --frames writes the frame of every EVERY-th tick as
// DIR/TICK.rgb, its red, green and blue row by row.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "game/game.h"
#include "media/ending.h"
#include "media/media.h"
#include "program/program.h"
#include "program/state.h"
#include "replay.h"

namespace {

constexpr DataFiles data_files = BRIVET_DATA_FILES(BRIVET_DATA_DIR);

time_t clock_seconds;
long lead_ticks;
FILE* tick_lines;
long frame_every;
const char* frame_dir;
long ticks_run;

struct KeyFor {
    int32_t command;
    SDLKey key;
};
constexpr KeyFor COMMAND_KEYS[] = {
    {CMD_NEW_GAME, SDLK_s},  {CMD_UP, SDLK_UP},      {CMD_DOWN, SDLK_DOWN}, {CMD_LEFT, SDLK_LEFT},
    {CMD_RIGHT, SDLK_RIGHT}, {CMD_SWAP, SDLK_SPACE}, {CMD_PAUSE, SDLK_p},   {CMD_QUAKE, SDLK_e},
};

// The tick, the phase, the cursor, the shown score, and every cell's colour
// and burst frame by column.
void write_tick_line(const GameState& game) {
    std::string cells;
    for (const auto& column : game.board) {
        for (const Cell& cell : column)
            cells += std::to_string(cell.color) + std::to_string(cell.burst);
    }
    std::fprintf(tick_lines, "%ld phase %d cursor %d %d shown %d board %s\n", ticks_run, game.phase,
                 game.cursor_col, game.cursor_row, game.shown_score, cells.c_str());
}

bool write_frame() {
    const std::string path = std::string(frame_dir) + "/" + std::to_string(ticks_run) + ".rgb";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    SDL_Surface* screen = SDL_GetVideoSurface();
    SDL_LockSurface(screen);
    const int bytes = screen->format->BytesPerPixel;
    std::string rgb;
    for (int y = 0; y < screen->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < screen->w; ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + x * bytes, bytes);
            Uint8 red, green, blue;
            SDL_GetRGB(pixel, screen->format, &red, &green, &blue);
            rgb += {static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
        }
    }
    SDL_UnlockSurface(screen);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    return std::fclose(file) == 0 && written;
}

void tick() {
    program_tick();
    ++ticks_run;
}

GameState* start_program(unsigned seed) {
    clock_seconds = static_cast<time_t>(seed);
    program_start_sdl();
    std::atexit(shut_down_at_exit);
    program_name_window(data_files);
    program_open_window();
    program_load_pictures(data_files);
    program_load_audio(data_files);
    if (!program_start_game()) return nullptr;
    GameState* game = program.game;
    for (long i = 0; i < lead_ticks; ++i) tick();
    ticks_run = 0;
    return game;
}

// A key press and its release, or the pointer over the cell's middle, held
// within the picture as a real pointer is. The rest no key or pointer makes.
void send_as_event(GameState* game, const Command& command) {
    if (command.type == CMD_TICK) {
        tick();
        if (tick_lines != nullptr) write_tick_line(*game);
        if (frame_every > 0 && ticks_run % frame_every == 0 && !write_frame()) {
            std::fprintf(stderr, "%s: cannot write the frame of tick %ld\n", frame_dir, ticks_run);
            std::exit(1);
        }
        return;
    }
    SDL_Event event{};
    if (command.type == CMD_POINT) {
        event.type = SDL_MOUSEMOTION;
        const int x = command.col * CELL_SIZE + CELL_SIZE / 2;
        const int y = command.row * CELL_SIZE + CELL_SIZE / 2;
        event.motion.x = static_cast<Uint16>(x < 0 ? 0 : x >= WINDOW_WIDTH ? WINDOW_WIDTH - 1 : x);
        event.motion.y = static_cast<Uint16>(y < 0                ? 0
                                             : y >= WINDOW_HEIGHT ? WINDOW_HEIGHT - 1
                                                                  : y);
        program_event(event);
        return;
    }
    for (const KeyFor& binding : COMMAND_KEYS) {
        if (binding.command != command.type) continue;
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = binding.key;
        program_event(event);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        program_event(event);
    }
}

// The program's record lives as long as the program.
void keep_record(GameState*) {}

const ReplayPlayer PROGRAM = {start_program, send_as_event, keep_record};

}  // namespace

// The program's one reading of the clock, in game_create.
extern "C" time_t time(time_t* when) noexcept {
    if (when != nullptr) *when = clock_seconds;
    return clock_seconds;
}

int main(int argc, char** argv) {
    const char* ticks_path = nullptr;
    const char* script_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lead") == 0 && i + 1 < argc) {
            lead_ticks = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 2 < argc) {
            frame_every = std::atol(argv[++i]);
            frame_dir = argv[++i];
        } else if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc) {
            ticks_path = argv[++i];
        } else if (script_path == nullptr) {
            script_path = argv[i];
        } else {
            script_path = nullptr;
            break;
        }
    }
    if (script_path == nullptr) {
        std::fprintf(stderr, "usage: %s SCRIPT [--lead N] [--ticks FILE] [--frames EVERY DIR]\n",
                     argv[0]);
        return 2;
    }
    std::ifstream in(script_path);
    std::stringstream script;
    script << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "%s: cannot read it\n", script_path);
        return 1;
    }
    if (ticks_path != nullptr && (tick_lines = std::fopen(ticks_path, "w")) == nullptr) {
        std::fprintf(stderr, "%s: cannot write it\n", ticks_path);
        return 1;
    }
    const ReplayLog log = replay_log(script.str(), PROGRAM);
    // Ended as the program ends, SDL shut down on the way: its threads (the
    // audio's above all) must not outlive the libraries at exit.
    if (!log.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", script_path, log.error.c_str());
        exit_program(1);
    }
    std::fputs(log.text.c_str(), stdout);
    if (tick_lines != nullptr && std::fclose(tick_lines) != 0) exit_program(1);
    exit_program(0);
}
