// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "program/program.h"
#include "shell/shell.h"

namespace {

constexpr Uint8 FIRST_COMPAT_PATCH = 50;  // sdl12-compat numbers its releases from 1.2.50 on

// SDL2's hints for how sdl12-compat puts the screen surface on the window.
constexpr const char* FRAMEBUFFER_ACCELERATION = "SDL_FRAMEBUFFER_ACCELERATION";
constexpr const char* RENDER_DRIVER = "SDL_RENDER_DRIVER";
// sdl12-compat's own: how it scales the picture, read when SDL starts, and
// the window's whole factor, read when the video mode is set.
constexpr const char* WINDOW_SCALING = "SDL12COMPAT_WINDOW_SCALING";
constexpr const char* SCALE_METHOD = "SDL12COMPAT_SCALE_METHOD";

// The window's share of the screen, in tenths, each way: room is left for
// the window's frame and the desktop's panels.
constexpr int SCREEN_TENTHS_USED = 9;
// The factors a player may choose: sdl12-compat takes any number, and one
// far outside these gives a window of a pixel or none.
constexpr double FEWEST_TIMES = 1;
constexpr double MOST_TIMES = 10;

// A number from FEWEST_TIMES to MOST_TIMES and nothing else; NaN is none.
bool is_sound_factor(const char* value) {
    char* end = nullptr;
    const double factor = std::strtod(value, &end);
    return end != value && *end == '\0' && factor >= FEWEST_TIMES && factor <= MOST_TIMES;
}

}  // namespace

bool linked_to_sdl12_compat() {
    const SDL_version* linked = SDL_Linked_Version();
    return linked != nullptr && linked->patch >= FIRST_COMPAT_PATCH;
}

void prefer_software_framebuffer() {
    if (!linked_to_sdl12_compat()) return;
    // A player who chose either has chosen the path: both are left as they are.
    if (std::getenv(FRAMEBUFFER_ACCELERATION) != nullptr || std::getenv(RENDER_DRIVER) != nullptr) {
        return;
    }
    setenv(FRAMEBUFFER_ACCELERATION, "0", 0);
    setenv(RENDER_DRIVER, "software", 0);
}

int window_scale_for(int screen_width, int screen_height) {
    const int across = SCREEN_TENTHS_USED * screen_width / (10 * WINDOW_WIDTH);
    const int down = SCREEN_TENTHS_USED * screen_height / (10 * WINDOW_HEIGHT);
    return std::max(1, std::min(across, down));
}

void prefer_square_pixels() {
    // The blocks are pixel art: each pixel scaled to a square, unless the
    // player chose otherwise.
    if (linked_to_sdl12_compat()) setenv(SCALE_METHOD, "nearest", 0);
}

void scale_window_to_screen() {
    if (!linked_to_sdl12_compat()) return;
    const char* chosen = std::getenv(WINDOW_SCALING);
    if (chosen != nullptr) {
        if (is_sound_factor(chosen)) return;  // the player's own factor
        // Then as though the player had set none.
        std::printf("Ignoring %s=%s: the window's factor is a number from %g to %g\n",
                    WINDOW_SCALING, chosen, FEWEST_TIMES, MOST_TIMES);
        unsetenv(WINDOW_SCALING);
    }
    // Before the video mode, the current size is the desktop's, of the
    // display the window opens on.
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
    if (desktop == nullptr) return;
    const int scale = window_scale_for(desktop->current_w, desktop->current_h);
    if (scale == 1) return;
    setenv(WINDOW_SCALING, std::to_string(scale).c_str(), 0);
}
