// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "media/music_check.h"

#include <SDL_mixer.h>

#ifdef __EMSCRIPTEN__

// In the browser Web Audio decodes the music, never SDL's converter: there
// is nothing to check. The file arrives after start-up, and the page's
// mixer (src/web/late-music.js) plays it once it is there, by its name.
Mix_Music* load_checked_music(const char* path) { return Mix_LoadMUS(path); }

#else

#include <SDL.h>
#include <mad.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "media/data_file.h"

namespace {

// The mixer's MP3 decoder reads the file into a buffer of this many bytes,
// and puts one decoded frame at a time into another of this many, where it
// converts it.
constexpr size_t MIXER_INPUT_BUFFER = 5 * 8192;
constexpr int MIXER_OUTPUT_BUFFER = 8192;
constexpr int DECODED_SAMPLE_BYTES = 2;  // the decoder's 16-bit samples
// A third of a semitone: what a listener hears as out of tune.
constexpr double LARGEST_SPEED_ERROR = 0.02;
// Frames decoded at the same places as on the first pass that put the looped
// pass in step with it: more than the bit reservoir's 511 bytes reach back
// over, seven frames of the smallest.
constexpr int FRAMES_IN_STEP = 16;
constexpr std::array<uint8_t, 2> CANARIES = {0xA5, 0x5A};
// Some 14 minutes at 320 kbit/s, an hour at 64: far longer than any track
// of a game, and walked in about a second at most.
constexpr size_t LARGEST_MUSIC_FILE = 32 << 20;

// The music the mixer plays, read once and kept for the process's life:
// the mixer reads it from here, never again from the file.
std::vector<unsigned char> music_bytes;

struct Format {
    int rate;
    int channels;
    bool operator==(const Format&) const = default;
};

const char* channels_name(int channels) { return channels == 1 ? "mono" : "stereo"; }

bool refuse(const char* format, ...) {
    char reason[256];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reason, sizeof reason, format, arguments);
    va_end(arguments);
    // SDL 1.2's own formatter knows neither %f nor a length, and keeps 127
    // characters of a message.
    SDL_SetError("%s", reason);
    return false;
}

// The mixer's reading of the file, step for step: the same buffer, the same
// refills and the same end of a pass, so that libmad finds the very frames
// it finds when the mixer plays, lost sync and false sync alike.
struct Reader {
    const std::vector<unsigned char>& file;
    size_t file_at = 0;
    mad_stream stream{};
    mad_frame frame{};
    std::vector<unsigned char> input =
        std::vector<unsigned char>(MIXER_INPUT_BUFFER + MAD_BUFFER_GUARD);
    bool input_ended = false;
    bool decoding_failed = false;
    bool rewound = false;
    long buffer_offset = 0;  // where input[0] lies in the file; below 0 for the last pass's tail
};

// True with a frame in reader.frame; false for a frame the decoder skips,
// and for the end of the pass once the input has ended or decoding failed.
bool read_next_frame(Reader& reader) {
    mad_stream& stream = reader.stream;
    if (stream.buffer == nullptr || stream.error == MAD_ERROR_BUFLEN) {
        unsigned char* read_start = reader.input.data();
        size_t room = MIXER_INPUT_BUFFER;
        size_t remaining = 0;
        if (stream.next_frame != nullptr) {
            remaining = static_cast<size_t>(stream.bufend - stream.next_frame);
            reader.buffer_offset = reader.rewound
                                       ? -static_cast<long>(remaining)
                                       : reader.buffer_offset + (stream.next_frame - stream.buffer);
            std::memmove(read_start, stream.next_frame, remaining);
            read_start += remaining;
            room -= remaining;
        }
        reader.rewound = false;
        size_t read = std::min(room, reader.file.size() - reader.file_at);
        std::memcpy(read_start, reader.file.data() + reader.file_at, read);
        reader.file_at += read;
        if (read == 0 && !reader.input_ended) {
            // As the decoder needs it, the end padded with zeros.
            reader.input_ended = true;
            std::memset(read_start, 0, MAD_BUFFER_GUARD);
            read = MAD_BUFFER_GUARD;
        }
        mad_stream_buffer(&stream, reader.input.data(), read + remaining);
        stream.error = MAD_ERROR_NONE;
    }
    if (mad_frame_decode(&reader.frame, &stream) == 0) return true;
    if (!MAD_RECOVERABLE(stream.error) && stream.error != MAD_ERROR_BUFLEN) {
        reader.decoding_failed = true;
    }
    return false;
}

bool pass_ended(const Reader& reader) { return reader.input_ended || reader.decoding_failed; }

// The loop starts the file again with the decoder as the last pass left it.
void rewind_for_the_loop(Reader& reader) {
    reader.input_ended = false;
    reader.decoding_failed = false;
    reader.rewound = true;
    reader.file_at = 0;
}

long frame_offset(const Reader& reader) {
    return reader.buffer_offset + (reader.stream.this_frame - reader.stream.buffer);
}

// The mixer's converter for the music's first decoded frame, and what it does
// to a decoded frame of a given length, measured on the SDL in use.
struct Converter {
    Format music;
    Format device;
    int device_frame_bytes;
    SDL_AudioCVT convert;
};

struct Conversion {
    int room;    // bytes the conversion writes, from the buffer's start
    int played;  // bytes the mixer then plays, by the converter's ratio
};

Conversion convert_frame(Converter& converter, int length) {
    SDL_AudioCVT& convert = converter.convert;
    if (!convert.needed) return {length, length};
    Conversion result{length, static_cast<int>(length * convert.len_ratio)};
    // Room enough for whatever the converter writes, then a look at how far
    // it wrote: each byte past the frame that is no longer its canary.
    const size_t size =
        static_cast<size_t>(length) * (convert.len_mult + 1) + 4 * MIXER_OUTPUT_BUFFER;
    for (const uint8_t canary : CANARIES) {
        std::vector<uint8_t> buffer(size, canary);
        for (int at = 0; at + 1 < length; at += 2) {
            const auto sample = static_cast<int16_t>(at * 37 % 16000 - 8000);
            std::memcpy(&buffer[at], &sample, sizeof sample);
        }
        convert.buf = buffer.data();
        convert.len = length;
        SDL_ConvertAudio(&convert);
        for (size_t at = size; at-- > static_cast<size_t>(length);) {
            if (buffer[at] != canary) {
                result.room = std::max(result.room, static_cast<int>(at + 1));
                break;
            }
        }
    }
    return result;
}

bool build_converter(Converter& converter, const Format& music) {
    converter.music = music;
    Uint16 format = 0;
    if (Mix_QuerySpec(&converter.device.rate, &format, &converter.device.channels) == 0) {
        return refuse("the audio device is not open");
    }
    converter.device_frame_bytes =
        converter.device.channels * (format & 0xFF) / 8;  // the format holds its bits
    if (SDL_BuildAudioCVT(&converter.convert, AUDIO_S16, static_cast<Uint8>(music.channels),
                          music.rate, format, static_cast<Uint8>(converter.device.channels),
                          converter.device.rate) < 0) {
        return refuse("%d Hz music cannot be converted to %d Hz", music.rate,
                      converter.device.rate);
    }
    return true;
}

// Whether frames of `length` decoded bytes of `format` play right through the
// converter built for the music's first frame.
bool frames_play(Converter& converter, const Format& format, int length, double at_seconds) {
    const Conversion conversion = convert_frame(converter, length);
    const Format& music = converter.music;
    const int needed = std::max(conversion.room, conversion.played);
    if (!(format == music)) {
        if (needed > MIXER_OUTPUT_BUFFER) {
            return refuse(
                "at %.1f s the music turns %d Hz %s, frames that need %d bytes to convert, "
                "more than the mixer's %d",
                at_seconds, format.rate, channels_name(format.channels), needed,
                MIXER_OUTPUT_BUFFER);
        }
        return refuse(
            "at %.1f s the music turns from %d Hz %s to %d Hz %s, which the mixer "
            "would play as the first",
            at_seconds, music.rate, channels_name(music.channels), format.rate,
            channels_name(format.channels));
    }
    if (needed > MIXER_OUTPUT_BUFFER) {
        return refuse("%d Hz %s frames need %d bytes to convert to %d Hz, more than the mixer's %d",
                      music.rate, channels_name(music.channels), needed, converter.device.rate,
                      MIXER_OUTPUT_BUFFER);
    }
    if (conversion.played % converter.device_frame_bytes != 0) {
        return refuse(
            "%d Hz %s frames convert to part samples, which the mixer would play as noise",
            music.rate, channels_name(music.channels));
    }
    const double in_seconds = double(length) / (music.channels * DECODED_SAMPLE_BYTES) / music.rate;
    const double out_seconds =
        double(conversion.played) / converter.device_frame_bytes / converter.device.rate;
    const double speed = in_seconds / out_seconds;
    if (speed < 1 - LARGEST_SPEED_ERROR || speed > 1 + LARGEST_SPEED_ERROR) {
        return refuse("%d Hz %s music would play at %.2f times its speed", music.rate,
                      channels_name(music.channels), speed);
    }
    return true;
}

// Every frame the decoder decodes, on the first pass and on the looped one
// until it is back in step with the first, each judged once per format and
// length.
bool check_music(Reader& reader) {
    Converter converter{};
    bool converter_built = false;
    std::set<std::array<int, 3> > judged;  // rate, channels, length
    std::set<long> first_pass;
    double seconds = 0;
    for (int pass = 0; pass < 2; ++pass) {
        int in_step = 0;
        while (in_step < FRAMES_IN_STEP) {
            if (!read_next_frame(reader)) {
                if (pass_ended(reader)) break;
                continue;
            }
            const mad_header& header = reader.frame.header;
            const Format format{static_cast<int>(header.samplerate), MAD_NCHANNELS(&header)};
            const int samples = 32 * MAD_NSBSAMPLES(&header);
            const int length = samples * format.channels * DECODED_SAMPLE_BYTES;
            if (!converter_built) {
                if (!build_converter(converter, format)) return false;
                converter_built = true;
            }
            if (judged.insert({format.rate, format.channels, length}).second &&
                !frames_play(converter, format, length, seconds)) {
                return false;
            }
            seconds += double(samples) / format.rate;
            const long offset = frame_offset(reader);
            if (pass == 0) {
                first_pass.insert(offset);
            } else {
                in_step = offset >= 0 && first_pass.count(offset) != 0 ? in_step + 1 : 0;
            }
        }
        if (!converter_built) return refuse("the decoder finds no MPEG audio frame in the file");
        if (pass == 0) rewind_for_the_loop(reader);
    }
    return true;
}

}  // namespace

bool read_music(const char* path, std::vector<unsigned char>& bytes) {
    return read_data_file(path, LARGEST_MUSIC_FILE, bytes);
}

bool music_is_playable(const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) return refuse("the file is empty");
    Reader reader{bytes};
    mad_stream_init(&reader.stream);
    mad_frame_init(&reader.frame);
    const bool playable = check_music(reader);
    mad_frame_finish(&reader.frame);
    mad_stream_finish(&reader.stream);
    return playable;
}

Mix_Music* load_checked_music(const char* path) {
    if (!read_music(path, music_bytes) || !music_is_playable(music_bytes)) {
        music_bytes = {};
        return nullptr;
    }
    // What Mix_LoadMUS does with a file named .mp3, on the bytes checked:
    // the type is the name's, not guessed from the first bytes, and the 1
    // hands the stream to the music, which closes it.
    return Mix_LoadMUSType_RW(
        SDL_RWFromConstMem(music_bytes.data(), static_cast<int>(music_bytes.size())), MUS_MP3, 1);
}

#endif
