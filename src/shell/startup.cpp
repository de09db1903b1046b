// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "shell/shell.h"

namespace {

// The drivers SDL falls back to when it finds no display: they draw nowhere.
constexpr const char* INVISIBLE_DRIVERS[] = {"offscreen", "dummy"};
constexpr int DRIVER_NAME_SIZE = 64;

}  // namespace

void keep_standard_streams() {
    // A closed 0, 1 or 2 would be handed to the next file opened, the X
    // connection say, and the messages written into it.
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != stream) {
            dup2(null, stream);
            close(null);
        }
    }
    // A reader gone away must not end the game: the line is lost, no more.
    std::signal(SIGPIPE, SIG_IGN);
}

bool video_draws_somewhere() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && chosen[0] != '\0') return true;  // the user's own choice
    char name[DRIVER_NAME_SIZE];
    if (SDL_VideoDriverName(name, sizeof name) == nullptr) return true;  // none: no mode anyway
    for (const char* invisible : INVISIBLE_DRIVERS) {
        if (std::strcmp(name, invisible) == 0) return false;
    }
    return true;
}
