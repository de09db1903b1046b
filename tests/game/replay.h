// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Recorded games: a seed and the player's commands, each after the ticks
// that came before it, and what the model did with them, written as a log
// beside the commands. Replaying a file must reproduce its log line for line.
//
// A file holds, one to a line:
//   # a comment                     kept as it stands
//   seed 42                         the generator's seed (first, before any command)
//   <ticks> <command>               that many timer ticks, then the command
//     <logged line>                 indented: what the game did (written by the recorder)
// Commands: new up down left right swap pause quake, point <col> <row>,
// code <n> (any command code, valid or not), and end, which only runs the
// ticks before it. Every game starts as the program does: the record fresh
// from game_create and the tick counters at 0. The files' logs are the model's
// alone: its sink listens and draws no random numbers, where the program's
// bonus figure and shaken sprites take theirs from the same generator, so
// the whole program writes logs of its own. The numbers are the C library's
// rand, so the logs hold for glibc's generator.
#pragma once

#include <string>

#include "game/game.h"

// Who plays the script: the record made for the seed (null when it cannot
// be), every command in turn, the ticks too, and the end of the record.
struct ReplayPlayer {
    GameState* (*start)(unsigned seed);
    void (*send)(GameState* game, const Command& command);
    void (*finish)(GameState* game);
};

// The model alone: a record of its own, game_command, and free.
extern const ReplayPlayer MODEL_ALONE;

struct ReplayLog {
    std::string text;   // the file with its log written anew
    std::string error;  // what is wrong with the script, or empty
};

// Plays the script in `file_text` and writes its log; the log lines already
// in the file are ignored.
ReplayLog replay_log(const std::string& file_text, const ReplayPlayer& player = MODEL_ALONE);
