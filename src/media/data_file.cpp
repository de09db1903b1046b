// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "media/data_file.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

const char* kind_of(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

constexpr std::size_t MEBIBYTE = 1 << 20;

bool refuse_size(std::size_t most) {
    // SDL 1.2's own formatter knows no length modifier.
    const std::string most_mib = std::to_string(most / MEBIBYTE);
    SDL_SetError("the file is larger than the %s MiB it may be", most_mib.c_str());
    return false;
}

// The stream's bytes to its end, at most `most` of them.
bool read_stream(std::FILE* stream, std::size_t most, std::vector<unsigned char>& bytes) {
    // The size told first: a huge file, sparse or not, is never read.
    struct stat status;
    if (fstat(fileno(stream), &status) != 0) {
        SDL_SetError("%s", std::strerror(errno));
        return false;
    }
    if (static_cast<unsigned long long>(status.st_size) > most) return refuse_size(most);
    // Read on to the end, however the size changed since: one byte more
    // than `most` tells a file that grew too large.
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t got = 0;
    while (true) {
        got += std::fread(bytes.data() + got, 1, bytes.size() - got, stream);
        if (got < bytes.size()) break;
        if (got > most) return refuse_size(most);
        bytes.resize(std::min(2 * bytes.size(), most + 1));
    }
    if (std::ferror(stream) != 0) {
        SDL_SetError("%s", std::strerror(errno));
        return false;
    }
    bytes.resize(got);
    return true;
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

bool read_data_file(const char* path, std::size_t most, std::vector<unsigned char>& bytes) {
    bytes.clear();
    std::FILE* stream = open_data_file(path);
    if (stream == nullptr) return false;
    const bool read = read_stream(stream, most, bytes);
    std::fclose(stream);
    if (!read) bytes = {};
    return read;
}
