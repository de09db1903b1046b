/*
 * Defines the storage behind the header's extern declarations: the shared media record, the data
 * file paths and the sound table.
 */
#include "shell/media.h"

// Static storage starts zeroed: null surfaces and audio_enabled false.
Media media;

// Every path is fixed when the game is built; the program reads no setting.
const char* const ICON_PATH = BRIVET_DATA_DIR "img/icon.png";
// Adjacent literals join at compile time, so BRIVET_DATA_DIR must end with its own slash.
const char* const SHEET_PATH = BRIVET_DATA_DIR "img/game.png";
const char* const BACKGROUND_PATH = BRIVET_DATA_DIR "img/background.png";
const char* const HELP_PATH = BRIVET_DATA_DIR "img/help.png";
const char* const MUSIC_PATH = BRIVET_DATA_DIR "mp3/track-01.mp3";

// Rows follow SoundIndex order: SND_HURRY, 7, picks the eighth, hurry.wav.
SoundSlot sound_table[SOUND_COUNT] = {
    {BRIVET_DATA_DIR "wav/start.wav", nullptr},
    {BRIVET_DATA_DIR "wav/explode.wav", nullptr},
    {BRIVET_DATA_DIR "wav/new_block.wav", nullptr},
    {BRIVET_DATA_DIR "wav/fall.wav", nullptr},
    {BRIVET_DATA_DIR "wav/score.wav", nullptr},
    {BRIVET_DATA_DIR "wav/bonus.wav", nullptr},
    {BRIVET_DATA_DIR "wav/bonus2.wav", nullptr},
    {BRIVET_DATA_DIR "wav/hurry.wav", nullptr},
    {BRIVET_DATA_DIR "wav/pause.wav", nullptr},
    {BRIVET_DATA_DIR "wav/game_over.wav", nullptr},
    {BRIVET_DATA_DIR "wav/earthquake.wav", nullptr},
};
