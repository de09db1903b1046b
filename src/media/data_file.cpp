// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "media/data_file.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

std::FILE* open_data_file(const char* path) {
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) {
        SDL_SetError("%s", std::strerror(errno));
        return nullptr;
    }
    // A folder opens like a file and fails only at the first read.
    struct stat status;
    if (fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(stream);
        SDL_SetError("%s", std::strerror(EISDIR));
        return nullptr;
    }
    return stream;
}
