// What one frame costs, set against the floor SDL's own blitter sets: the
// frame is drawn by render_frame, then the very blits it issued are replayed
// bare. Also counts the heap allocations of the main thread while the game
// plays, which must stay at zero once start-up is over.
//
// Prints one "name value" line per figure, for bench/ship/bench-table.
#include <SDL.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/game.h"
#include "shell/media.h"
#include "shell/shell.h"
#include "view/view.h"

extern "C" {
// glibc's own entry points to the allocator. The replacements below forward to them directly,
// since calling malloc there would recurse. Blocks still come from glibc's heap, so free needs no
// replacement.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// Only the main thread's allocations count: the mixer's thread is SDL's.
thread_local bool counting_allocations = false;
// Needs no atomic: a thread adds to it only while its own thread_local flag is set, and only
// allocations_during sets that flag.
std::size_t allocations = 0;

// Runs inside malloc itself, so nothing here may allocate.
void note_allocation() {
    if (counting_allocations) ++allocations;
}

}  // namespace

extern "C" void* malloc(size_t size) {
    note_allocation();
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    note_allocation();
    return __libc_calloc(count, size);
}
// Counts one per call, even if the block is resized in place.
extern "C" void* realloc(void* block, size_t size) {
    note_allocation();
    return __libc_realloc(block, size);
}
extern "C" void* memalign(size_t alignment, size_t size) {
    note_allocation();
    return __libc_memalign(alignment, size);
}
// Unlike the others, this reports failure through its return value, not a null pointer.
extern "C" int posix_memalign(void** result, size_t alignment, size_t size) {
    note_allocation();
    *result = __libc_memalign(alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}
extern "C" void* aligned_alloc(size_t alignment, size_t size) {
    note_allocation();
    return __libc_memalign(alignment, size);
}

// The drawing calls of the view are linked through these (-Wl,--wrap), so a
// frame's calls can be recorded and replayed without the view around them.
namespace {

enum class DrawCall { blit, fill, update_rect, update_rects, flip };

// One drawing call with its rectangles held by value, because the caller's may be gone or changed
// by the time of the replay. The surfaces are only borrowed and must outlive it. The has_ flags
// keep a null rectangle, which means the whole surface, apart from an empty one.
struct RecordedCall {
    DrawCall call;
    SDL_Surface* source;
    SDL_Surface* target;
    SDL_Rect source_rect;
    SDL_Rect target_rect;
    bool has_source_rect;
    bool has_target_rect;
    Uint32 colour;
    std::vector<SDL_Rect> update_rects;
};

// True only around the single render_frame that main records. The timed and counted frames run
// with it false, so push_back adds neither time nor allocations to their figures.
bool recording = false;
std::vector<RecordedCall> recorded_frame;

SDL_Rect copy_or_zero(const SDL_Rect* rect) { return rect != nullptr ? *rect : SDL_Rect{}; }

}  // namespace

extern "C" {
// With --wrap, the linker sends references to SDL_UpperBlit to __wrap_SDL_UpperBlit and resolves
// __real_SDL_UpperBlit to SDL's own function; the same goes for the other four.
int __real_SDL_UpperBlit(SDL_Surface* source, SDL_Rect* source_rect, SDL_Surface* target,
                         SDL_Rect* target_rect);
int __real_SDL_FillRect(SDL_Surface* target, SDL_Rect* rect, Uint32 colour);
void __real_SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
void __real_SDL_UpdateRects(SDL_Surface* screen, int count, SDL_Rect* rects);
int __real_SDL_Flip(SDL_Surface* screen);

int __wrap_SDL_UpperBlit(SDL_Surface* source, SDL_Rect* source_rect, SDL_Surface* target,
                         SDL_Rect* target_rect) {
    // Recorded before the real call, because SDL writes the clipped result back into target_rect.
    if (recording)
        recorded_frame.push_back({DrawCall::blit, source, target, copy_or_zero(source_rect),
                                  copy_or_zero(target_rect), source_rect != nullptr,
                                  target_rect != nullptr, 0, {}});
    return __real_SDL_UpperBlit(source, source_rect, target, target_rect);
}
int __wrap_SDL_FillRect(SDL_Surface* target, SDL_Rect* rect, Uint32 colour) {
    if (recording)
        recorded_frame.push_back({DrawCall::fill, nullptr, target, {}, copy_or_zero(rect), false,
                                  rect != nullptr, colour, {}});
    return __real_SDL_FillRect(target, rect, colour);
}
void __wrap_SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    if (recording) {
        // The four numbers travel in target_rect, narrowed to 16 bits. All zeros, SDL's way of
        // asking for the whole screen, come through unchanged.
        const SDL_Rect area{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                            static_cast<Uint16>(h)};
        recorded_frame.push_back({DrawCall::update_rect, nullptr, screen, {}, area, false, true, 0, {}});
    }
    __real_SDL_UpdateRect(screen, x, y, w, h);
}
void __wrap_SDL_UpdateRects(SDL_Surface* screen, int count, SDL_Rect* rects) {
    if (recording)
        recorded_frame.push_back({DrawCall::update_rects, nullptr, screen, {}, {}, false, false, 0,
                                  std::vector<SDL_Rect>(rects, rects + count)});
    __real_SDL_UpdateRects(screen, count, rects);
}
int __wrap_SDL_Flip(SDL_Surface* screen) {
    if (recording)
        recorded_frame.push_back({DrawCall::flip, nullptr, screen, {}, {}, false, false, 0, {}});
    return __real_SDL_Flip(screen);
}
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WARM_UP_TICKS = 3000;
constexpr int TIMED_FRAMES = 5000;
constexpr int COUNTED_TICKS = 20000;

// Everything the bench does to the game goes through here, ticks included: a tick is the command
// CMD_TICK.
void apply(GameState* game, int32_t type) {
    Command command{type, 0, 0};
    game_command(game, &command);
}

// The player's commands of one tick of play, so that moves, swaps, pauses,
// quakes, lost games and new games all come by.
void apply_player_commands(GameState* game, int tick) {
    // One move every 7 ticks: tick 0 gives CMD_LEFT, 7 CMD_SWAP, 14 CMD_DOWN, and tick 42 starts
    // over. Each direction is matched by its opposite within a round.
    static constexpr std::array<int32_t, 6> moves = {CMD_LEFT, CMD_SWAP, CMD_DOWN,
                                                     CMD_RIGHT, CMD_SWAP, CMD_UP};
    // Comes first, so that the commands after it reach the new game.
    if (game->phase == PHASE_OVER) apply(game, CMD_NEW_GAME);
    if (tick % 7 == 0) apply(game, moves[static_cast<std::size_t>(tick / 7) % moves.size()]);
    // Falls on ticks 100, 600, 1100 and so on. On tick 600 the quake is sent just before the
    // pause.
    if (tick % 500 == 100) apply(game, CMD_QUAKE);
    if (tick % 1000 == 600 || tick % 1000 == 650) apply(game, CMD_PAUSE);
}

// Counts the calling thread's allocations while step runs. Taking the callable as a template
// parameter avoids a wrapper that might allocate. Calls must not nest: an inner one would reset
// the count and switch counting off.
template <typename Step>
std::size_t allocations_during(Step step) {
    allocations = 0;
    counting_allocations = true;
    step();
    counting_allocations = false;
    return allocations;
}

// Issues the calls in their recorded order, straight to the __real_ functions, so neither the view
// nor the recording wrappers are in the measured time.
void replay(const std::vector<RecordedCall>& frame) {
    for (const RecordedCall& recorded : frame) {
        // SDL clips the rectangles it is handed, so each replay gets fresh copies.
        SDL_Rect source_rect = recorded.source_rect;
        SDL_Rect target_rect = recorded.target_rect;
        switch (recorded.call) {
        case DrawCall::blit:
            __real_SDL_UpperBlit(recorded.source, recorded.has_source_rect ? &source_rect : nullptr,
                                 recorded.target, recorded.has_target_rect ? &target_rect : nullptr);
            break;
        case DrawCall::fill:
            __real_SDL_FillRect(recorded.target, recorded.has_target_rect ? &target_rect : nullptr,
                                recorded.colour);
            break;
        case DrawCall::update_rect:
            __real_SDL_UpdateRect(recorded.target, target_rect.x, target_rect.y, target_rect.w,
                                  target_rect.h);
            break;
        case DrawCall::update_rects: {
            std::vector<SDL_Rect> rects = recorded.update_rects;
            __real_SDL_UpdateRects(recorded.target, static_cast<int>(rects.size()), rects.data());
            break;
        }
        case DrawCall::flip:
            __real_SDL_Flip(recorded.target);
            break;
        }
    }
}

// Converts to floating point before dividing, so fractions survive: 26 ms over 5000 frames gives
// 5.2.
double microseconds_per(Clock::duration elapsed, int count) {
    return std::chrono::duration<double, std::micro>(elapsed).count() / count;
}

}  // namespace

int main() {
    // A headless screen and sound card unless the caller picked others.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Both variables must be set before SDL_Init, which chooses the drivers; the final 0 leaves a
    // value already in the environment alone.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
    std::atexit(SDL_Quit);
    media.screen = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 32, SDL_SWSURFACE);
    if (media.screen == nullptr) {
        std::fprintf(stderr, "Can't open a 32 bpp screen: %s\n", SDL_GetError());
        return EXIT_FAILURE;
    }
    media.sheet = load_image(SHEET_PATH);
    media.background = load_image(BACKGROUND_PATH);
    media.help = load_image(HELP_PATH);
    load_audio();
    GameState* game = game_create();
    if (game == nullptr) return EXIT_FAILURE;
    game_set_sink(game, on_game_event);

    // The figures come from a busy board, some way into a game.
    apply(game, CMD_NEW_GAME);
    // A lost game is restarted at once, so the board measured below is never one left in
    // PHASE_OVER by a tick.
    for (int tick = 0; tick < WARM_UP_TICKS; ++tick) {
        apply(game, CMD_TICK);
        if (game->phase == PHASE_OVER) apply(game, CMD_NEW_GAME);
    }
    // Printed as board_blocks, to show how full the measured board was.
    int32_t blocks = 0;
    for (const auto& column : game->board)
        for (const Cell& cell : column) blocks += cell.color != 0 ? 1 : 0;

    // Records one frame. The game gets no command until the counting loop, so the timed frames and
    // the replay work from the same game state.
    recording = true;
    render_frame(game);
    recording = false;

    const Clock::time_point frames_start = Clock::now();
    for (int frame = 0; frame < TIMED_FRAMES; ++frame) render_frame(game);
    const double frame_us = microseconds_per(Clock::now() - frames_start, TIMED_FRAMES);

    const Clock::time_point bare_start = Clock::now();
    for (int frame = 0; frame < TIMED_FRAMES; ++frame) replay(recorded_frame);
    const double bare_us = microseconds_per(Clock::now() - bare_start, TIMED_FRAMES);

    // Heap use while playing, counted apart for commands, ticks and frames.
    std::size_t command_allocations = 0;
    std::size_t tick_allocations = 0;
    std::size_t frame_allocations = 0;
    int32_t game_over_ticks = 0;
    for (int tick = 0; tick < COUNTED_TICKS; ++tick) {
        command_allocations += allocations_during([&] { apply_player_commands(game, tick); });
        tick_allocations += allocations_during([&] { apply(game, CMD_TICK); });
        frame_allocations += allocations_during([&] { render_frame(game); });
        // A game lost in this tick stays lost until the next tick's commands, so the sum shows
        // whether losses came by at all.
        game_over_ticks += game->phase == PHASE_OVER ? 1 : 0;
    }

    std::printf("screen_bpp %d\n", media.screen->format->BitsPerPixel);
    std::printf("board_blocks %d\n", blocks);
    std::printf("calls_per_frame %zu\n", recorded_frame.size());
    std::printf("render_frame_us %.3f\n", frame_us);
    std::printf("bare_blits_us %.3f\n", bare_us);
    // The view's own share: 60 us against 50 us bare prints 1.200, a fifth on top of the floor.
    std::printf("render_to_bare_ratio %.3f\n", frame_us / bare_us);
    std::printf("counted_ticks %d\n", COUNTED_TICKS);
    std::printf("counted_game_over_ticks %d\n", game_over_ticks);
    std::printf("allocations_in_commands %zu\n", command_allocations);
    // Six decimals keep even one stray allocation visible: 1 in 20000 ticks prints 0.000050.
    std::printf("allocations_per_tick %.6f\n", static_cast<double>(tick_allocations) / COUNTED_TICKS);
    std::printf("allocations_per_frame %.6f\n", static_cast<double>(frame_allocations) / COUNTED_TICKS);
    return EXIT_SUCCESS;
}
