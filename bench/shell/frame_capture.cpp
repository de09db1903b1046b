// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Preloaded into the real program: writes to BRIVET_CAPTURE_FILE every call
// a tick makes on the window and the mixer, with its arguments, one line a
// call, so that frame_replay can issue the very same calls bare. A tick's
// lines end with its window update and reach the file in one write:
//
//     fill RECT COLOUR
//     blit PICTURE RECT RECT     source and destination rectangles
//     update X Y W H
//     playing CHANNEL
//     play CHANNEL SOUND LOOPS MS
//
// RECT is "X Y W H" or "-" for none; PICTURE the last two parts of the path
// the picture was read from ("img/game.png"); SOUND the place of the
// sound effect among those loaded, in their order. Only the fills and blits
// onto the window's surface are frame calls; the others are left out.
//
//     LD_PRELOAD=libframe_capture.so BRIVET_CAPTURE_FILE=FILE
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

SDL_Surface* screen;
std::map<const SDL_Surface*, std::string> loaded_from;  // the image library's own surfaces
// The game reads each picture whole, then hands its bytes to the image
// library: the picture decoded is the PNG file opened last.
std::string last_png_opened;
std::map<const SDL_Surface*, std::string> picture_names;
std::map<const Mix_Chunk*, int> sound_numbers;
std::string tick;  // the lines of the tick under way

template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void add_line(const char* format, ...) {
    char line[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    tick += line;
}

std::string rect_text(const SDL_Rect* rect) {
    if (rect == nullptr) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %u %u", rect->x, rect->y, rect->w, rect->h);
    return text;
}

// "img/game.png" of ".../data/img/game.png".
std::string last_two_parts(const char* path) {
    const std::string whole = path;
    const size_t last = whole.rfind('/');
    if (last == std::string::npos || last == 0) return whole;
    const size_t before = whole.rfind('/', last - 1);
    return before == std::string::npos ? whole : whole.substr(before + 1);
}

void write_tick() {
    const char* path = std::getenv("BRIVET_CAPTURE_FILE");
    if (path != nullptr) {
        const int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (file >= 0) {
            const ssize_t written = write(file, tick.data(), tick.size());
            static_cast<void>(written);
            close(file);
        }
    }
    tick.clear();
}

}  // namespace

extern "C" {

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    static const auto next =
        next_definition<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode");
    screen = next(width, height, bpp, flags);
    return screen;
}

FILE* fopen(const char* path, const char* mode) {
    static const auto next = next_definition<FILE* (*)(const char*, const char*)>("fopen");
    const size_t length = std::strlen(path);
    if (length > 4 && std::strcmp(path + length - 4, ".png") == 0) last_png_opened = path;
    return next(path, mode);
}

SDL_Surface* IMG_Load_RW(SDL_RWops* source, int free_source) {
    static const auto next = next_definition<SDL_Surface* (*)(SDL_RWops*, int)>("IMG_Load_RW");
    SDL_Surface* loaded = next(source, free_source);
    if (loaded != nullptr && !last_png_opened.empty()) {
        loaded_from[loaded] = last_two_parts(last_png_opened.c_str());
    }
    return loaded;
}

SDL_Surface* SDL_DisplayFormatAlpha(SDL_Surface* surface) {
    static const auto next =
        next_definition<SDL_Surface* (*)(SDL_Surface*)>("SDL_DisplayFormatAlpha");
    SDL_Surface* converted = next(surface);
    const auto found = loaded_from.find(surface);
    if (converted != nullptr && found != loaded_from.end()) {
        picture_names[converted] = found->second;
    }
    return converted;
}

void SDL_FreeSurface(SDL_Surface* surface) {
    static const auto next = next_definition<void (*)(SDL_Surface*)>("SDL_FreeSurface");
    // A later picture may be given the same address.
    loaded_from.erase(surface);
    next(surface);
}

int SDL_FillRect(SDL_Surface* destination, SDL_Rect* rect, Uint32 colour) {
    static const auto next =
        next_definition<int (*)(SDL_Surface*, SDL_Rect*, Uint32)>("SDL_FillRect");
    if (destination == screen && screen != nullptr) {
        add_line("fill %s %u\n", rect_text(rect).c_str(), colour);
    }
    return next(destination, rect, colour);
}

int SDL_UpperBlit(SDL_Surface* source, SDL_Rect* source_rect, SDL_Surface* destination,
                  SDL_Rect* destination_rect) {
    static const auto next =
        next_definition<int (*)(SDL_Surface*, SDL_Rect*, SDL_Surface*, SDL_Rect*)>("SDL_UpperBlit");
    if (destination == screen && screen != nullptr) {
        const auto name = picture_names.find(source);
        add_line("blit %s %s %s\n", name != picture_names.end() ? name->second.c_str() : "?",
                 rect_text(source_rect).c_str(), rect_text(destination_rect).c_str());
    }
    return next(source, source_rect, destination, destination_rect);
}

void SDL_UpdateRect(SDL_Surface* surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    static const auto next =
        next_definition<void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32)>("SDL_UpdateRect");
    if (surface == screen && screen != nullptr) {
        add_line("update %d %d %u %u\n", x, y, w, h);
        write_tick();
    }
    next(surface, x, y, w, h);
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* source, int free_source) {
    static const auto next = next_definition<Mix_Chunk* (*)(SDL_RWops*, int)>("Mix_LoadWAV_RW");
    Mix_Chunk* chunk = next(source, free_source);
    if (chunk != nullptr) sound_numbers.emplace(chunk, static_cast<int>(sound_numbers.size()));
    return chunk;
}

int Mix_Playing(int channel) {
    static const auto next = next_definition<int (*)(int)>("Mix_Playing");
    add_line("playing %d\n", channel);
    return next(channel);
}

int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ms) {
    static const auto next =
        next_definition<int (*)(int, Mix_Chunk*, int, int)>("Mix_PlayChannelTimed");
    const auto number = sound_numbers.find(chunk);
    add_line("play %d %d %d %d\n", channel, number != sound_numbers.end() ? number->second : -1,
             loops, ms);
    return next(channel, chunk, loops, ms);
}

}  // extern "C"
