// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "media/data_file.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

const char* kind_of(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

}  // namespace

bool is_regular_data_file(const char* path) {
    struct stat status;
    if (stat(path, &status) != 0) {
        SDL_SetError("%s", std::strerror(errno));
        return false;
    }
    if (S_ISREG(status.st_mode)) return true;
    if (S_ISDIR(status.st_mode)) {
        SDL_SetError("%s", std::strerror(EISDIR));
    } else {
        SDL_SetError("%s, not a regular file", kind_of(status.st_mode));
    }
    return false;
}

std::FILE* open_data_file(const char* path) {
    if (!is_regular_data_file(path)) return nullptr;
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) SDL_SetError("%s", std::strerror(errno));
    return stream;
}
