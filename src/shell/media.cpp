#include "shell/media.h"

Media media;

// Every path is fixed when the game is built; the program reads no setting.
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
