// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Preloaded into the real program by the timer bench: notes the time of
// every window update and how many key presses the program had taken by
// then, and the time of every call of the program's timer callback, in
// memory, and writes them out when the program ends: FILE one line a frame,
// "NANOSECONDS KEYS", FILE.timer one line a callback, "NANOSECONDS", on the
// monotonic clock.
//
//     LD_PRELOAD=libframe_clock.so BRIVET_FRAME_LOG=FILE
#include <SDL.h>
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

struct Frame {
    long long ns;
    int keys;
};

// An hour of frames and ticks at 25 a second; later ones are not noted.
std::array<Frame, 90000> frames;
int frames_noted = 0;
std::atomic<int> keys_taken{0};
std::array<long long, 90000> ticks;
int ticks_noted = 0;
// The program starts one timer: its own callback, called by the one noting.
SDL_NewTimerCallback program_callback = nullptr;

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void write_frames() {
    const char* path = std::getenv("BRIVET_FRAME_LOG");
    if (path == nullptr) return;
    FILE* log = std::fopen(path, "w");
    if (log == nullptr) return;
    for (int i = 0; i < frames_noted; ++i) {
        std::fprintf(log, "%lld %d\n", frames[i].ns, frames[i].keys);
    }
    std::fclose(log);
    char timer_path[4096];
    std::snprintf(timer_path, sizeof timer_path, "%s.timer", path);
    FILE* timer_log = std::fopen(timer_path, "w");
    if (timer_log == nullptr) return;
    for (int i = 0; i < ticks_noted; ++i) std::fprintf(timer_log, "%lld\n", ticks[i]);
    std::fclose(timer_log);
}

Uint32 noted_callback(Uint32 interval, void* param) {
    if (ticks_noted < static_cast<int>(ticks.size())) ticks[ticks_noted++] = monotonic_ns();
    return program_callback(interval, param);
}

}  // namespace

extern "C" {

void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    static auto update =
        next_definition<void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32)>("SDL_UpdateRect");
    update(screen, x, y, w, h);
    if (frames_noted < static_cast<int>(frames.size())) {
        frames[frames_noted++] = {monotonic_ns(), keys_taken.load()};
    }
}

SDL_TimerID SDL_AddTimer(Uint32 interval, SDL_NewTimerCallback callback, void* param) {
    static auto add =
        next_definition<SDL_TimerID (*)(Uint32, SDL_NewTimerCallback, void*)>("SDL_AddTimer");
    program_callback = callback;
    return add(interval, noted_callback, param);
}

int SDL_WaitEvent(SDL_Event* event) {
    static auto wait = next_definition<int (*)(SDL_Event*)>("SDL_WaitEvent");
    const int result = wait(event);
    if (result == 1 && event->type == SDL_KEYDOWN) ++keys_taken;
    return result;
}
}
