// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include <SDL.h>

#include <cstdlib>

#include "shell/shell.h"

namespace {

constexpr Uint8 FIRST_COMPAT_PATCH = 50;  // sdl12-compat numbers its releases from 1.2.50 on

// SDL2's hints for how sdl12-compat puts the screen surface on the window.
constexpr const char* FRAMEBUFFER_ACCELERATION = "SDL_FRAMEBUFFER_ACCELERATION";
constexpr const char* RENDER_DRIVER = "SDL_RENDER_DRIVER";

}  // namespace

void prefer_software_framebuffer() {
    const SDL_version* linked = SDL_Linked_Version();
    if (linked == nullptr || linked->patch < FIRST_COMPAT_PATCH) return;
    // A player who chose either has chosen the path: both are left as they are.
    if (std::getenv(FRAMEBUFFER_ACCELERATION) != nullptr || std::getenv(RENDER_DRIVER) != nullptr) {
        return;
    }
    setenv(FRAMEBUFFER_ACCELERATION, "0", 0);
    setenv(RENDER_DRIVER, "software", 0);
}
