// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The program's own record, kept for the life of the process: the one game
// record and the loop's one command. The program's files and its tests read
// it; a platform reaches it only through program.h.
#pragma once

#include "game/game.h"

struct Program {
    GameState* game;  // null until program_start_game
    Command command;  // only CMD_POINT sets its col and row
};

extern Program program;
