// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the program loads once at start-up and keeps for its whole life: the
// screen, the pictures and the sound effects, with the loading code that fills
// them. The program's start-up (src/program) loads them; the view draws and
// plays with them. A picture or sound effect that cannot be loaded ends the
// program (media/ending.h); a missing audio device or music does not.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "game/game.h"
#include "media/picture_header.h"

// The board of 192 x 512 pixels with a margin of three pixels on the right
// and at the bottom, the background picture's frame.
constexpr int WINDOW_MARGIN = 3;
constexpr int WINDOW_WIDTH = BOARD_COLS * CELL_SIZE + WINDOW_MARGIN;
constexpr int WINDOW_HEIGHT = BOARD_ROWS * CELL_SIZE + WINDOW_MARGIN;
constexpr const char* WINDOW_CAPTION = "Game";
// The sprite sheet is a square of this many pixels; tools/datagen/layout.py,
// which draws it, reads the size from here.
constexpr int SHEET_SIZE = 256;
// No picture of the game is larger than these: the sprite sheet, and the
// background and help of the window's size.
constexpr PictureBound PICTURE_BOUND = {std::max(SHEET_SIZE, WINDOW_WIDTH),
                                        std::max(SHEET_SIZE, WINDOW_HEIGHT)};
// Window managers show icons of 256 pixels at most; one of 512 x 512 is 1 MB
// of pixels, and anything larger is no icon of this game.
constexpr PictureBound ICON_BOUND = {512, 512};
// The top of the mixer's volume scale, stated as a number for the page,
// which shows the music's level as a share of it.
constexpr int MIXER_MAX_VOLUME = 128;
static_assert(MIXER_MAX_VOLUME == MIX_MAX_VOLUME, "the mixer's scale is 0 to MIX_MAX_VOLUME");
// The music's volume at start, on the mixer's scale of 0 to MIX_MAX_VOLUME,
// and the step of the volume keys.
constexpr int MUSIC_START_VOLUME = 64;
constexpr int MUSIC_VOLUME_STEP = 10;

struct Media {
    SDL_Surface* screen;
    SDL_Surface* sheet;
    SDL_Surface* background;
    SDL_Surface* help;
    bool audio_enabled;  // true once the audio device has opened, for good
};

enum SoundIndex : int {
    SND_START = 0,
    SND_EXPLODE = 1,
    SND_NEW_BLOCK = 2,
    SND_FALL = 3,
    SND_SCORE = 4,
    SND_BONUS = 5,
    SND_BONUS2 = 6,
    SND_HURRY = 7,
    SND_PAUSE = 8,
    SND_GAME_OVER = 9,
    SND_QUAKE = 10,
    SOUND_COUNT = 11,
};

struct SoundSlot {
    const char* path;  // null until the sounds are loaded
    Mix_Chunk* chunk;  // null until loaded, and for good without audio
};

extern Media media;
extern SoundSlot sound_table[SOUND_COUNT];

// Where every data file lies. Each program compiles its own folder in, with
// BRIVET_DATA_FILES, and hands the record to the loaders.
struct DataFiles {
    const char* icon;
    const char* sheet;
    const char* background;
    const char* help;
    const char* music;
    const char* sounds[SOUND_COUNT];  // in the order of SoundIndex
};

// The music's file under the data folder. The browser's page lays it out
// beside itself and its loader hands it to the program under this name,
// both reading it from here through tools/game_numbers.py.
#define BRIVET_MUSIC_FILE "mp3/track-01.mp3"

// The data files under `dir`, a string literal ending in a slash.
#define BRIVET_DATA_FILES(dir)                                                                \
    DataFiles {                                                                               \
        dir "img/icon.png", dir "img/game.png", dir "img/background.png", dir "img/help.png", \
            dir BRIVET_MUSIC_FILE, {                                                          \
            dir "wav/start.wav", dir "wav/explode.wav", dir "wav/new_block.wav",              \
                dir "wav/fall.wav", dir "wav/score.wav", dir "wav/bonus.wav",                 \
                dir "wav/bonus2.wav", dir "wav/hurry.wav", dir "wav/pause.wav",               \
                dir "wav/game_over.wav", dir "wav/earthquake.wav",                            \
        }                                                                                     \
    }

// Gives the window its icon; a missing, broken or oversized icon is no reason
// to stop.
void set_window_icon(const char* path);
// Keeps SDL's reason why the window did not open, for the line of the first
// picture, which has then no screen to be converted to.
void keep_window_error();
// Loads a picture in the screen's format with alpha, or ends the process; a
// picture larger than the game's largest, or one whose file is broken, is
// refused before it is decoded.
SDL_Surface* load_image(const char* path);
// A picture whose every pixel is opaque is blitted as a copy from then on,
// where a copy draws the very pixels blending it draws (a screen of 32
// bits): copying a picture costs less than blending it, pixel by pixel.
void copy_when_opaque(SDL_Surface* picture);
// Opens the audio device in the game's format; false when it cannot.
bool open_audio_device();
// Opens the audio device, starts the music and loads every sound effect into
// sound_table. Goes on without a device (silent) or without music (effects
// only); a missing effect ends the process.
void load_audio(const DataFiles& files);
