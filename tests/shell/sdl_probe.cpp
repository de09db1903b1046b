// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Preloaded into the real program by the tests: makes every window update
// slow, as over a thin X connection or on a busy machine, and notes in a log
// the first frame, every shut-down of SDL, and the hints for SDL2's way to
// the window as the program leaves them when it opens its window.
//
//     LD_PRELOAD=libsdl_probe.so BRIVET_PROBE_FRAME_DELAY_MS=60 BRIVET_PROBE_LOG=FILE
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

std::atomic<bool> frame_noted{false};

template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// One write of the whole line, so that lines from several threads never mix.
void note(const char* line) {
    const char* path = std::getenv("BRIVET_PROBE_LOG");
    if (path == nullptr) return;
    const int log = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (log < 0) return;
    const ssize_t written = write(log, line, std::strlen(line));
    static_cast<void>(written);
    close(log);
}

void slow_frame() {
    if (!frame_noted.exchange(true)) note("frame\n");
    const char* delay = std::getenv("BRIVET_PROBE_FRAME_DELAY_MS");
    const long ms = delay != nullptr ? std::strtol(delay, nullptr, 10) : 0;
    if (ms <= 0) return;
    timespec pause{ms / 1000, (ms % 1000) * 1000000};
    while (nanosleep(&pause, &pause) != 0) {
    }
}

const char* hint(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "-";
}

}  // namespace

extern "C" {

// "path RENDER_DRIVER FRAMEBUFFER_ACCELERATION", "-" for a hint not set.
SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    char line[256];
    std::snprintf(line, sizeof line, "path %s %s\n", hint("SDL_RENDER_DRIVER"),
                  hint("SDL_FRAMEBUFFER_ACCELERATION"));
    note(line);
    static const auto next =
        next_definition<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode");
    return next(width, height, bpp, flags);
}

void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    slow_frame();
    static const auto next =
        next_definition<void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32)>("SDL_UpdateRect");
    next(screen, x, y, w, h);
}

int SDL_Flip(SDL_Surface* screen) {
    slow_frame();
    static const auto next = next_definition<int (*)(SDL_Surface*)>("SDL_Flip");
    return next(screen);
}

void SDL_Quit() {
    note("SDL_Quit\n");
    static const auto next = next_definition<void (*)()>("SDL_Quit");
    next();
}

}  // extern "C"
