// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "media/picture_header.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "media/data_file.h"

namespace {

// Reads only the first 24 bytes of a PNG, so a picture over its bound is refused before any pixel
// is decoded. Each refusal in the header check sets SDL's error text, which load_image prints.
constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, then the header chunk's length and type, width and height.
constexpr size_t SIZE_END = 24;

// PNG stores numbers high byte first: 00 00 02 00 gives 512. Each byte is widened before its
// shift, as a promoted int could overflow at 24 bits.
uint32_t big32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

bool header_is_within(std::FILE* stream, PictureBound most) {
    uint8_t header[SIZE_END];
    const size_t got = std::fread(header, 1, sizeof header, stream);
    // The length is tested first, so memcmp never reads bytes that fread left unfilled.
    if (got < sizeof PNG_SIGNATURE ||
        std::memcmp(header, PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0) {
        SDL_SetError("the picture is not a PNG file");
        return false;
    }
    // The chunk type follows 8 signature bytes and 4 length bytes, hence offset 12.
    if (got < sizeof header || std::memcmp(header + 12, "IHDR", 4) != 0) {
        SDL_SetError("the PNG file has no header chunk");
        return false;
    }
    const uint32_t width = big32(header + 16);
    const uint32_t height = big32(header + 20);
    // Compared unsigned, so a width of 0x80000000 is refused instead of passing as negative. A
    // size equal to the bound passes.
    if (width > static_cast<uint32_t>(most.width) || height > static_cast<uint32_t>(most.height)) {
        SDL_SetError("the picture is %u x %u pixels, larger than the %d x %d it may be",
                     static_cast<unsigned>(width), static_cast<unsigned>(height), most.width,
                     most.height);
        return false;
    }
    return true;
}

}  // namespace

bool picture_is_within(const char* path, PictureBound most) {
    std::FILE* stream = open_data_file(path);
    if (stream == nullptr) return false;
    const bool within = header_is_within(stream, most);
    std::fclose(stream);
    return within;
}
