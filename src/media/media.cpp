#include "media/media.h"

Media media;

SoundSlot sound_table[SOUND_COUNT];
