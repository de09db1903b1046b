// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "media/media.h"

Media media;

SoundSlot sound_table[SOUND_COUNT];
