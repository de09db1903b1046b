// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/ending.h"
#include "media/media.h"
#include "media/music_check.h"
#include "media/wav_header.h"

namespace {

constexpr int AUDIO_RATE = 22050;
constexpr int AUDIO_CHANNELS = 1;
constexpr int AUDIO_CHUNK_SIZE = 1024;
constexpr int MIXING_CHANNELS = 16;
constexpr int LOOP_FOR_EVER = -1;

// Started once and looping until the process ends.
Mix_Music* music;
// SDL's reason why the window did not open, where it did not.
std::string no_window_reason;

// The picture checked, decoded from the bytes that were checked.
SDL_Surface* decode_picture(const char* path, const std::vector<unsigned char>& bytes) {
#ifdef __EMSCRIPTEN__
    // The browser decoded the page's pictures as they arrived, and finds
    // them by their names only.
    static_cast<void>(bytes);
    return IMG_Load(path);
#else
    static_cast<void>(path);
    // The 1 hands the stream to the library, which closes it.
    return IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
#endif
}

// The picture at `path` within `most`, or null with SDL's error text saying why.
SDL_Surface* load_picture(const char* path, PictureBound most) {
    std::vector<unsigned char> bytes;
    return read_picture(path, most, bytes) ? decode_picture(path, bytes) : nullptr;
}

}  // namespace

void keep_window_error() { no_window_reason = SDL_GetError(); }

void set_window_icon(const char* path) {
    // SDL crashes handing over an icon when no video driver could start; the
    // start-up then ends cleanly at the first picture instead.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Surface* icon = load_picture(path, ICON_BOUND);
    if (icon == nullptr) return;
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

SDL_Surface* load_image(const char* path) {
    SDL_Surface* loaded = load_picture(path, PICTURE_BOUND);
    if (loaded == nullptr) {
        std::fprintf(stderr, "Can't load image '%s': %s\n", path, SDL_GetError());
        exit_program(EXIT_FAILURE);
    }
    // Without the window's screen there is no format to convert to, and SDL
    // would crash trying: the picture cannot be converted. The reason is then
    // the one SDL gave as the window failed to open, or the game's own where
    // it opened none, as the SDL 1.2 libraries leave an older, unrelated
    // error behind, and some of them keep a surface that is no screen.
    const bool has_screen = media.screen != nullptr;
    SDL_Surface* converted = has_screen ? SDL_DisplayFormatAlpha(loaded) : nullptr;
    SDL_FreeSurface(loaded);
    if (converted == nullptr) {
        const char* reason = has_screen                 ? SDL_GetError()
                             : no_window_reason.empty() ? "no video mode has been set"
                                                        : no_window_reason.c_str();
        std::fprintf(stderr, "Can't convert image to display format: %s\n", reason);
        exit_program(EXIT_FAILURE);
    }
    copy_when_opaque(converted);
    return converted;
}

bool open_audio_device() {
    return Mix_OpenAudio(AUDIO_RATE, AUDIO_S16LSB, AUDIO_CHANNELS, AUDIO_CHUNK_SIZE) == 0;
}

void load_audio(const DataFiles& files) {
    if (!open_audio_device()) {
        std::printf("No audio: %s\n", SDL_GetError());
        return;
    }
    media.audio_enabled = true;

    // Music the mixer would crash on, or would play wrong or not at all, is
    // refused as missing music is.
    music = load_checked_music(files.music);
    if (music != nullptr) {
        Mix_VolumeMusic(MUSIC_START_VOLUME);
        Mix_PlayMusic(music, LOOP_FOR_EVER);
    } else {
        std::printf("Can't load music: %s: %s\n", files.music, SDL_GetError());
    }
    Mix_AllocateChannels(MIXING_CHANNELS);

    for (int sound = 0; sound < SOUND_COUNT; ++sound) {
        SoundSlot& slot = sound_table[sound];
        slot.path = files.sounds[sound];
        // A header the converter cannot take never reaches it.
        if (wav_header_is_playable(slot.path)) {
            // The 1 hands the file stream to the mixer, which closes it.
            slot.chunk = Mix_LoadWAV_RW(SDL_RWFromFile(slot.path, "rb"), 1);
        }
        if (slot.chunk == nullptr) {
            std::fprintf(stderr, "Error loading wav: %s: %s\n", slot.path, SDL_GetError());
            exit_program(EXIT_FAILURE);
        }
        Mix_VolumeChunk(slot.chunk, MIX_MAX_VOLUME);
    }
}
