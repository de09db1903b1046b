// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The media room's checks of the data files, run on files a test made:
//   media_check KIND:PATH...
// KIND is music, sound, picture, icon or file. Prints one line a file, in
// order: "ok", or "refused: " and the reason. The music is judged against the
// audio device the game opens, on the SDL the program loads.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "media/data_file.h"
#include "media/media.h"
#include "media/music_check.h"
#include "media/wav_header.h"

namespace {

bool check(const std::string& kind, const char* path) {
    std::vector<unsigned char> bytes;
    if (kind == "music") return read_music(path, bytes) && music_is_playable(bytes);
    if (kind == "sound") return wav_header_is_playable(path);
    if (kind == "picture") return read_picture(path, PICTURE_BOUND, bytes);
    if (kind == "icon") return read_picture(path, ICON_BOUND, bytes);
    if (kind == "file") return is_regular_data_file(path);
    SDL_SetError("no check of kind '%s'", kind.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    SDL_Init(SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE);
    if (!open_audio_device()) {
        std::fprintf(stderr, "media_check: no audio device: %s\n", SDL_GetError());
        return 2;
    }
    for (int at = 1; at < argc; ++at) {
        const char* colon = std::strchr(argv[at], ':');
        if (colon == nullptr) {
            std::fprintf(stderr, "media_check: %s is not KIND:PATH\n", argv[at]);
            return 2;
        }
        if (check(std::string(argv[at], colon - argv[at]), colon + 1)) {
            std::printf("ok\n");
        } else {
            std::printf("refused: %s\n", SDL_GetError());
        }
    }
    SDL_Quit();
    return 0;
}
