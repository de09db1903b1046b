// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "media/wav_header.h"

#ifdef __EMSCRIPTEN__

// In the browser Web Audio decodes the sounds, never SDL's converter: there
// is nothing to check.
bool wav_header_is_playable(const char*) { return true; }

#else

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "media/data_file.h"

namespace {

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr long RIFF_HEADER_SIZE = 12;  // "RIFF", the size, "WAVE"
constexpr uint32_t FORMAT_CHUNK_SIZE = 16;
constexpr int MOST_CHUNKS_BEFORE_FORMAT = 64;  // a list, a fact or two, some padding
constexpr uint16_t FEWEST_CHANNELS = 1;
constexpr uint16_t MOST_CHANNELS = 2;
constexpr uint32_t SLOWEST_RATE = 4000;
constexpr uint32_t FASTEST_RATE = 192000;

// The other kinds of file the mixer opens and converts; the game's sounds are
// WAVE files, and the headers of these are not checked here.
constexpr std::array<const char*, 3> OTHER_CONVERTED_KINDS = {"FORM", "Crea", "OggS"};

struct FormatChunk {
    uint16_t tag;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
};

uint16_t little16(const Uint8* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

uint32_t little32(const Uint8* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool read_exactly(std::FILE* stream, void* into, size_t size) {
    return std::fread(into, 1, size, stream) == size;
}

enum class Walk { no_format, format, cut_short };

// Walks the chunks after "WAVE" to the first "fmt ". RIFF pads a chunk of
// odd size to even length, as SDL2 reads it; classic SDL 1.2 reads no
// padding. Both walks are taken: a file must pass the check as either
// library will read it.
Walk find_format_chunk(std::FILE* stream, bool padded, FormatChunk& format) {
    if (std::fseek(stream, RIFF_HEADER_SIZE, SEEK_SET) != 0) return Walk::no_format;
    for (int chunk = 0; chunk < MOST_CHUNKS_BEFORE_FORMAT; ++chunk) {
        Uint8 header[8];
        if (!read_exactly(stream, header, sizeof header)) return Walk::no_format;
        const uint32_t size = little32(header + 4);
        if (std::memcmp(header, "fmt ", 4) != 0) {
            const uint64_t skip = uint64_t{size} + (padded ? size % 2 : 0);
            // A size past what a seek can take is past the end of any sound file.
            if (skip > static_cast<uint64_t>(INT32_MAX) ||
                std::fseek(stream, static_cast<long>(skip), SEEK_CUR) != 0) {
                return Walk::no_format;
            }
            continue;
        }
        Uint8 body[FORMAT_CHUNK_SIZE];
        if (size < FORMAT_CHUNK_SIZE || !read_exactly(stream, body, sizeof body)) {
            return Walk::cut_short;
        }
        format.tag = little16(body);
        format.channels = little16(body + 2);
        format.rate = little32(body + 4);
        format.bits = little16(body + 14);
        return Walk::format;
    }
    return Walk::no_format;
}

bool format_is_playable(const FormatChunk& format) {
    // Plain PCM of 8 or 16 bits is what both SDL 1.2 libraries decode alike.
    if (format.tag != WAVE_FORMAT_PCM) {
        SDL_SetError("the WAVE data format 0x%x is not plain PCM", unsigned{format.tag});
        return false;
    }
    if (format.bits != 8 && format.bits != 16) {
        SDL_SetError("the WAVE file has %u-bit samples, not 8 or 16", unsigned{format.bits});
        return false;
    }
    if (format.channels < FEWEST_CHANNELS || format.channels > MOST_CHANNELS) {
        SDL_SetError("the WAVE file has %u channels, not 1 or 2", unsigned{format.channels});
        return false;
    }
    if (format.rate < SLOWEST_RATE || format.rate > FASTEST_RATE) {
        // SDL 1.2's own formatter knows %u but not %lu.
        SDL_SetError("the WAVE file's rate of %u Hz is outside 4000 to 192000",
                     static_cast<unsigned>(format.rate));
        return false;
    }
    return true;
}

bool check_header(std::FILE* stream) {
    Uint8 riff[RIFF_HEADER_SIZE];
    if (!read_exactly(stream, riff, sizeof riff)) return true;  // the mixer refuses it
    for (const char* kind : OTHER_CONVERTED_KINDS) {
        if (std::memcmp(riff, kind, 4) == 0) {
            SDL_SetError("the sound is not a WAVE file");
            return false;
        }
    }
    if (std::memcmp(riff, "RIFF", 4) != 0) return true;
    if (std::memcmp(riff + 8, "WAVE", 4) != 0) {
        SDL_SetError("the sound is a RIFF file but not a WAVE file");
        return false;
    }
    bool found = false;
    for (const bool padded : {true, false}) {
        FormatChunk format{};
        switch (find_format_chunk(stream, padded, format)) {
            case Walk::no_format:
                break;
            case Walk::cut_short:
                SDL_SetError("the WAVE format chunk is cut short");
                return false;
            case Walk::format:
                if (!format_is_playable(format)) return false;
                found = true;
                break;
        }
    }
    if (!found) SDL_SetError("the WAVE file has no format chunk");
    return found;
}

}  // namespace

bool wav_header_is_playable(const char* path) {
    std::FILE* stream = open_data_file(path);
    if (stream == nullptr) return false;
    const bool playable = check_header(stream);
    std::fclose(stream);
    return playable;
}

#endif
