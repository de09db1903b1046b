// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "media/picture_header.h"

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "media/data_file.h"

namespace {

constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's length and type before its data, its CRC after.
constexpr size_t CHUNK_HEAD = 8;
constexpr size_t CHUNK_CRC = 4;
// The signature, then the header chunk's length and type, width and height.
constexpr size_t SIZE_END = 24;
// The PNG format's own limit on a chunk's length.
constexpr uint32_t LARGEST_CHUNK = 0x7FFFFFFF;
// The largest of the game's pictures, 512 x 512 pixels of 16-bit RGBA, is
// 2 MiB unpacked; a file of many times that holds no picture of the game.
constexpr size_t LARGEST_PICTURE_FILE = 16 << 20;

// PNG stores numbers high byte first: 00 00 02 00 gives 512. Each byte is widened before its
// shift, as a promoted int could overflow at 24 bits.
uint32_t big32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

// The CRC every chunk ends with: zlib's, over the chunk's type and data.
constexpr std::array<uint32_t, 256> CRC_TABLE = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t at = 0; at < table.size(); ++at) {
        uint32_t crc = at;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
        table[at] = crc;
    }
    return table;
}();

uint32_t crc_of(const uint8_t* bytes, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t at = 0; at < length; ++at) crc = CRC_TABLE[(crc ^ bytes[at]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFF;
}

// The chunk's type as the file names it, where it is a name.
std::string chunk_name(const uint8_t* type) {
    for (int at = 0; at < 4; ++at) {
        const uint8_t letter = type[at];
        if (!(letter >= 'A' && letter <= 'Z') && !(letter >= 'a' && letter <= 'z')) {
            return "a chunk of no name";
        }
    }
    return "the " + std::string(reinterpret_cast<const char*>(type), 4) + " chunk";
}

bool header_is_within(const std::vector<unsigned char>& file, PictureBound most) {
    if (file.size() < sizeof PNG_SIGNATURE ||
        std::memcmp(file.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0) {
        SDL_SetError("the picture is not a PNG file");
        return false;
    }
    if (file.size() < SIZE_END || std::memcmp(file.data() + 12, "IHDR", 4) != 0) {
        SDL_SetError("the PNG file has no header chunk");
        return false;
    }
    const uint32_t width = big32(file.data() + 16);
    const uint32_t height = big32(file.data() + 20);
    if (width > static_cast<uint32_t>(most.width) || height > static_cast<uint32_t>(most.height)) {
        SDL_SetError("the picture is %u x %u pixels, larger than the %d x %d it may be",
                     static_cast<unsigned>(width), static_cast<unsigned>(height), most.width,
                     most.height);
        return false;
    }
    return true;
}

// Every chunk whole and its CRC right, from the header to the end chunk:
// the library then never reads past the file's end.
bool chunks_are_whole(const std::vector<unsigned char>& file) {
    size_t at = sizeof PNG_SIGNATURE;
    while (true) {
        const size_t left = file.size() - at;
        if (left == 0) {
            SDL_SetError("the PNG file ends before its IEND chunk");
            return false;
        }
        if (left < CHUNK_HEAD + CHUNK_CRC) {
            SDL_SetError("the PNG file ends inside a chunk's length, type or CRC");
            return false;
        }
        const uint8_t* chunk = file.data() + at;
        const uint32_t length = big32(chunk);
        const std::string name = chunk_name(chunk + 4);
        if (length > LARGEST_CHUNK) {
            SDL_SetError("%s claims %u bytes, more than a PNG chunk holds", name.c_str(),
                         static_cast<unsigned>(length));
            return false;
        }
        if (length > left - CHUNK_HEAD - CHUNK_CRC) {
            SDL_SetError("the PNG file ends inside %s", name.c_str());
            return false;
        }
        if (crc_of(chunk + 4, 4 + length) != big32(chunk + CHUNK_HEAD + length)) {
            SDL_SetError("the CRC of %s is wrong", name.c_str());
            return false;
        }
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
        at += CHUNK_HEAD + length + CHUNK_CRC;
    }
}

}  // namespace

bool read_picture(const char* path, PictureBound most, std::vector<unsigned char>& bytes) {
    if (read_data_file(path, LARGEST_PICTURE_FILE, bytes) && header_is_within(bytes, most) &&
        chunks_are_whole(bytes)) {
        return true;
    }
    bytes = {};
    return false;
}
