// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What a frame costs on a busy board during an earthquake, set against the
// same blits issued bare (the floor SDL's own blitter sets), and how many heap
// allocations a frame and a tick make, on SDL's dummy video driver.
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game.h"
#include "heap_counter.h"
#include "media/media.h"
#include "view/view.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int FRAMES_PER_RUN = 500;
constexpr int RUNS = 20;
constexpr int COUNTED_TICKS = 20000;
constexpr int BURSTING_CELLS = 24;

// Every cell a block, a quarter of them bursting, six digits of score and a
// figure in flight: about as many blits as a frame ever makes.
void make_busy_board(GameState* game) {
    game->phase = PHASE_RUNNING;
    game->color_count = COLOR_COUNT;
    for (int col = 0; col < BOARD_COLS; ++col) {
        for (int row = 0; row < BOARD_ROWS; ++row) {
            game->board[col][row] = Cell{(col * 5 + row) % COLOR_COUNT + 1, 0, 0, 0, 0};
        }
    }
    for (int i = 0; i < BURSTING_CELLS; ++i) {
        game->board[i % BOARD_COLS][i / BOARD_COLS * 4].burst = i % BURST_FRAMES + 1;
    }
    game->shown_score = 987654;
    game->shake = QUAKE_TICKS;
}

const BonusPopup FLYING_FIGURE = {64, 448, 3, -12, 10, true};

struct Blit {
    int sprite;
    Sint16 x;
    Sint16 y;
};

// The sprites the frame draws for this record, at their unshaken places.
std::vector<Blit> frame_blits(const GameState* game) {
    std::vector<Blit> blits;
    const auto at = [](int32_t v) { return static_cast<Sint16>(v); };
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLS; ++col) {
            const Cell& cell = game->board[col][row];
            blits.push_back({SPR_BLOCK + cell.color - 1, at(col * CELL_SIZE), at(row * CELL_SIZE)});
            if (cell.burst != 0) {
                blits.push_back(
                    {SPR_BURST + cell.burst - 1, at(col * CELL_SIZE), at(row * CELL_SIZE)});
            }
        }
    }
    const Blit cursor = {SPR_CURSOR, at(game->cursor_col * CELL_SIZE),
                         at(game->cursor_row * CELL_SIZE)};
    blits.insert(blits.end(), {cursor, cursor});
    char text[7];
    std::snprintf(text, sizeof text, "%6d", game->shown_score);
    for (int i = 0; i < 6; ++i) {
        blits.push_back({SPR_DIGIT + text[i] - '0', at(i * CELL_SIZE), 0});
    }
    blits.push_back({SPR_BONUS_10, at(FLYING_FIGURE.x), at(FLYING_FIGURE.y)});
    return blits;
}

void bare_frame(const std::vector<Blit>& blits) {
    SDL_FillRect(media.screen, nullptr, 0);
    SDL_UpperBlit(media.background, nullptr, media.screen, nullptr);
    for (const Blit& blit : blits) {
        SDL_Rect source = sprite_rects[blit.sprite];
        SDL_Rect destination = {blit.x, blit.y, 0, 0};
        SDL_UpperBlit(media.sheet, &source, media.screen, &destination);
    }
    SDL_UpdateRect(media.screen, 0, 0, 0, 0);
}

void game_frame(const GameState* game) {
    bonus_popup = FLYING_FIGURE;
    render_frame(game);
}

struct FrameTimes {
    double frame_us;
    double bare_us;
};

// The two loops take turns, so that a busy machine slows both alike; the
// fastest run of each stands for it.
template <typename DrawFrame, typename DrawBare>
FrameTimes time_frames(DrawFrame draw_frame, DrawBare draw_bare) {
    const auto micros_per_frame = [](auto draw) {
        const auto start = Clock::now();
        for (int frame = 0; frame < FRAMES_PER_RUN; ++frame) {
            draw();
        }
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
               FRAMES_PER_RUN;
    };
    FrameTimes best = {1e9, 1e9};
    for (int run = 0; run < RUNS; ++run) {
        best.frame_us = std::min(best.frame_us, micros_per_frame(draw_frame));
        best.bare_us = std::min(best.bare_us, micros_per_frame(draw_bare));
    }
    return best;
}

template <typename Work>
double allocations_per_call(int calls, Work work) {
    start_counting_allocations();
    for (int call = 0; call < calls; ++call) {
        work();
    }
    return static_cast<double>(stop_counting_allocations()) / calls;
}

// The file the disk driver writes the mix to, nobody reads it: SDL2's driver
// refuses /dev/null. Removed when the benchmark ends.
struct MixFile {
    std::string path = (std::filesystem::temp_directory_path() / "brivet-mix-XXXXXX").string();
    MixFile() {
        const int made = mkstemp(path.data());
        if (made == -1) {
            path.clear();
        } else {
            close(made);
        }
    }
    ~MixFile() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

// Sounds really start, at the pace of a sound card.
void open_audio() {
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        std::printf("no audio (%s): ticks counted without sounds\n", Mix_GetError());
        return;
    }
    Mix_AllocateChannels(16);
    static std::vector<Uint8> silence(4096, 0);
    for (SoundSlot& slot : sound_table) {
        slot.chunk = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size()));
    }
    media.audio_enabled = true;
}

// A new game whenever the last one is lost, a swap now and then so runs burst.
void play_tick(GameState* game, int tick) {
    if (game->phase != PHASE_RUNNING) {
        game_new(game);
    }
    const Command swap = {tick % 3 == 0 ? CMD_SWAP : CMD_RIGHT, 0, 0};
    game_command(game, &swap);
    const Command next_tick = {CMD_TICK, 0, 0};
    game_command(game, &next_tick);
    if (tick % 400 == 0) {
        const Command quake = {CMD_QUAKE, 0, 0};
        game_command(game, &quake);
    }
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const MixFile mix_file;
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", mix_file.path.c_str(), 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "Can't start SDL: %s\n", SDL_GetError());
        return 1;
    }
    media.screen = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 32, SDL_SWSURFACE);
    if (media.screen == nullptr) {
        std::fprintf(stderr, "Can't set the video mode: %s\n", SDL_GetError());
        return 1;
    }
    // As the game loads them: converted with alpha, the opaque ones then copied.
    const DataFiles files = BRIVET_DATA_FILES(SOURCE_DATA_DIR);
    media.sheet = load_image(files.sheet);
    media.background = load_image(files.background);
    media.help = load_image(files.help);

    GameState* game = game_create();
    if (game == nullptr) {
        return 1;
    }
    game_set_sink(game, on_game_event);
    make_busy_board(game);
    const std::vector<Blit> blits = frame_blits(game);

    const FrameTimes times =
        time_frames([game] { game_frame(game); }, [&blits] { bare_frame(blits); });
    std::printf("screen: %dx%d at %d bpp, %zu sprite blits a frame\n", media.screen->w,
                media.screen->h, media.screen->format->BitsPerPixel, blits.size());
    std::printf("render_frame, busy board in a quake: %8.2f us/frame\n", times.frame_us);
    std::printf("the same blits issued bare:          %8.2f us/frame\n", times.bare_us);
    std::printf("ratio frame / bare:                  %8.3f\n", times.frame_us / times.bare_us);

    // Audio opens only now, so that its thread stays out of the timings.
    open_audio();
    const double per_frame = allocations_per_call(FRAMES_PER_RUN, [game] { game_frame(game); });
    int tick = 0;
    game_new(game);
    const double per_tick =
        allocations_per_call(COUNTED_TICKS, [game, &tick] { play_tick(game, ++tick); });
    std::fflush(stdout);
    std::printf("heap allocations per frame: %g\n", per_frame);
    std::printf("heap allocations per tick:  %g\n", per_tick);
    return per_frame == 0 && per_tick == 0 ? 0 : 1;
}
