// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Every event the game reports, kept for the page: the sink program start-up
// registered still hears each one first; the journal then numbers it and
// keeps the latest, with the tick it came in, for the page's read-outs.
#pragma once

#include <cstdint>

#include "program/program.h"

// Enough for every event of many seconds of play between two reads.
constexpr uint32_t JOURNAL_KEPT = 1024;

struct JournalEntry {
    GameEvent event;
    uint32_t tick;  // the loop's ticks run when the event came
    int32_t score;  // the record's score while the sink ran
};

// Puts the journal behind the sink the game has now, once start-up has
// registered it.
void journal_follow();
// Events reported since start-up; entry n (from 0) is kept while n is among
// the last JOURNAL_KEPT.
uint32_t journal_count();
const JournalEntry* journal_entry(uint32_t n);
// Events of one type reported since start-up.
uint32_t journal_count_of(int32_t type);
