// What the program loads once at start-up and keeps for its whole life: the
// screen, the pictures and the sound effects. The shell fills it; the view reads it.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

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
    const char* path;
    Mix_Chunk* chunk;  // null until loaded, and for good without audio
};

extern Media media;
extern SoundSlot sound_table[SOUND_COUNT];

// The data files that are read once and not kept in Media.
extern const char* const ICON_PATH;
extern const char* const SHEET_PATH;
extern const char* const BACKGROUND_PATH;
extern const char* const HELP_PATH;
extern const char* const MUSIC_PATH;
