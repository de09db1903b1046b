// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Preloaded into a program under measurement: appends to the file named by
// BRIVET_FIRST_FRAME_FILE the wall-clock time at which its window opened
// (SDL 1.2 or GLUT) and at which it first presented a frame (SDL 1.2 or GLX),
// one "window" and one "frame" line. Declared without SDL's, GLUT's or GL's
// headers, so that it fits any program that links one of them.
#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::atomic<bool> window_noted{false};
std::atomic<bool> frame_noted{false};

void note_first(std::atomic<bool>& noted, const char* what) {
    if (noted.exchange(true)) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = std::getenv("BRIVET_FIRST_FRAME_FILE");
    if (path == nullptr) return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s %lld.%09ld\n", what, static_cast<long long>(now.tv_sec),
                     now.tv_nsec);
        std::fclose(file);
    }
}

void note_first_frame() { note_first(frame_noted, "frame"); }

template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void* SDL_SetVideoMode(int width, int height, int bpp, uint32_t flags) {
    static const auto real =
        next_definition<void* (*)(int, int, int, uint32_t)>("SDL_SetVideoMode");
    void* screen = real(width, height, bpp, flags);
    note_first(window_noted, "window");
    return screen;
}

extern "C" int glutCreateWindow(const char* title) {
    static const auto real = next_definition<int (*)(const char*)>("glutCreateWindow");
    const int window = real(title);
    note_first(window_noted, "window");
    return window;
}

extern "C" void SDL_UpdateRect(void* screen, int32_t x, int32_t y, uint32_t w, uint32_t h) {
    static const auto real =
        next_definition<void (*)(void*, int32_t, int32_t, uint32_t, uint32_t)>("SDL_UpdateRect");
    note_first_frame();
    real(screen, x, y, w, h);
}

extern "C" void SDL_UpdateRects(void* screen, int count, void* rects) {
    static const auto real = next_definition<void (*)(void*, int, void*)>("SDL_UpdateRects");
    note_first_frame();
    real(screen, count, rects);
}

extern "C" int SDL_Flip(void* screen) {
    static const auto real = next_definition<int (*)(void*)>("SDL_Flip");
    note_first_frame();
    return real(screen);
}

extern "C" void glXSwapBuffers(void* display, unsigned long drawable) {
    static const auto real = next_definition<void (*)(void*, unsigned long)>("glXSwapBuffers");
    note_first_frame();
    real(display, drawable);
}
