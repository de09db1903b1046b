// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "media/music_header.h"

#ifdef __EMSCRIPTEN__

// In the browser Web Audio decodes the music, never SDL's converter: there
// is nothing to check.
bool music_is_playable(const char*) { return true; }

#else

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "media/data_file.h"

namespace {

// The mixer's MP3 decoder puts one decoded frame at a time in a buffer of
// this many bytes and converts it there.
constexpr int MIXER_FRAME_BUFFER = 8192;
constexpr int DECODED_SAMPLE_BYTES = 2;  // the decoder's 16-bit samples
constexpr int ID3_HEADER_SIZE = 10;
constexpr uint8_t ID3_FOOTER_FLAG = 0x10;

enum Version { MPEG_2_5 = 0, MPEG_RESERVED = 1, MPEG_2 = 2, MPEG_1 = 3 };
enum Layer { LAYER_RESERVED = 0, LAYER_III = 1, LAYER_II = 2, LAYER_I = 3 };

// kbit/s by the header's index, for MPEG-1 layers I, II, III and for the
// lower rates' layer I and layers II and III; 0 is a free bit rate.
constexpr std::array<std::array<int, 15>, 5> BIT_RATES = {{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
}};
constexpr std::array<std::array<int, 3>, 4> SAMPLE_RATES = {
    {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}}};

struct Frame {
    int rate;
    int channels;
    int samples;  // per channel
    int bytes;    // the whole frame, header included; 0 for a free bit rate
};

bool parse_frame(const uint8_t* h, Frame& frame) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    const int version = (h[1] >> 3) & 3;
    const int layer = (h[1] >> 1) & 3;
    const int rate_index = (h[2] >> 2) & 3;
    const int bit_rate_index = h[2] >> 4;
    if (version == MPEG_RESERVED || layer == LAYER_RESERVED || rate_index == 3 ||
        bit_rate_index == 15) {
        return false;
    }
    const bool mpeg1 = version == MPEG_1;
    const int table = mpeg1 ? 3 - layer : (layer == LAYER_I ? 3 : 4);
    const int bit_rate = BIT_RATES[table][bit_rate_index] * 1000;
    const int padding = (h[2] >> 1) & 1;
    frame.rate = SAMPLE_RATES[version][rate_index];
    frame.channels = (h[3] >> 6) == 3 ? 1 : 2;
    if (layer == LAYER_I) {
        frame.samples = 384;
        frame.bytes = (12 * bit_rate / frame.rate + padding) * 4;
    } else {
        frame.samples = layer == LAYER_III && !mpeg1 ? 576 : 1152;
        frame.bytes = frame.samples / 8 * bit_rate / frame.rate + padding;
    }
    return true;
}

// Past an ID3v2 tag, if the file begins with one; false when it is cut short.
bool skip_id3_tag(std::FILE* stream) {
    uint8_t tag[ID3_HEADER_SIZE];
    const size_t got = std::fread(tag, 1, sizeof tag, stream);
    long start = 0;
    if (got == sizeof tag && std::memcmp(tag, "ID3", 3) == 0) {
        const long size =
            (tag[6] & 0x7F) << 21 | (tag[7] & 0x7F) << 14 | (tag[8] & 0x7F) << 7 | (tag[9] & 0x7F);
        start = ID3_HEADER_SIZE + size + ((tag[5] & ID3_FOOTER_FLAG) ? ID3_HEADER_SIZE : 0);
    }
    return std::fseek(stream, start, SEEK_SET) == 0;
}

bool read_header(std::FILE* stream, Frame& frame) {
    uint8_t header[4];
    return std::fread(header, 1, sizeof header, stream) == sizeof header &&
           parse_frame(header, frame);
}

// The frame that follows must be one of the same stream: a file of other
// bytes may begin like a frame by chance, but hardly two in a row.
bool next_frame_follows(std::FILE* stream, const Frame& first) {
    if (first.bytes <= 4 || std::fseek(stream, first.bytes - 4, SEEK_CUR) != 0) return true;
    uint8_t header[4];
    if (std::fread(header, 1, sizeof header, stream) != sizeof header) return true;  // one frame
    Frame next{};
    return parse_frame(header, next) && next.rate == first.rate;
}

bool frames_fit_the_converter(const Frame& frame) {
    int device_rate = 0;
    Uint16 device_format = 0;
    int device_channels = 0;
    if (Mix_QuerySpec(&device_rate, &device_format, &device_channels) == 0) return true;
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, AUDIO_S16SYS, static_cast<Uint8>(frame.channels), frame.rate,
                          device_format, static_cast<Uint8>(device_channels), device_rate) < 0) {
        SDL_SetError("%d Hz music cannot be converted to %d Hz", frame.rate, device_rate);
        return false;
    }
    const int decoded = frame.samples * frame.channels * DECODED_SAMPLE_BYTES;
    // A conversion in place needs its length times len_mult of room.
    if (convert.needed && decoded * convert.len_mult > MIXER_FRAME_BUFFER) {
        SDL_SetError("%d Hz %s music needs more room to convert to %d Hz than the mixer has",
                     frame.rate, frame.channels == 1 ? "mono" : "stereo", device_rate);
        return false;
    }
    return true;
}

bool check_music(std::FILE* stream) {
    Frame frame{};
    if (!skip_id3_tag(stream) || !read_header(stream, frame) ||
        !next_frame_follows(stream, frame)) {
        std::fseek(stream, 0, SEEK_END);
        SDL_SetError(std::ftell(stream) == 0 ? "the file is empty"
                                             : "the file holds no MPEG audio frame");
        return false;
    }
    return frames_fit_the_converter(frame);
}

}  // namespace

bool music_is_playable(const char* path) {
    std::FILE* stream = open_data_file(path);
    if (stream == nullptr) return false;
    const bool playable = check_music(stream);
    std::fclose(stream);
    return playable;
}

#endif
