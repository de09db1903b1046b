// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "web/journal.h"

#include <array>

#include "web/web.h"

namespace {

constexpr int32_t EVENT_TYPES = EV_QUAKE + 1;

struct Journal {
    EventSink forward;
    uint32_t count;
    std::array<JournalEntry, JOURNAL_KEPT> latest;
    std::array<uint32_t, EVENT_TYPES> of_type;
};

Journal journal;

void journal_sink(GameState* game, const GameEvent* event) {
    // Forwarded first, so the score stored below includes any change that sink makes to it.
    journal.forward(game, event);
    journal.latest[journal.count % JOURNAL_KEPT] = JournalEntry{*event, ticks_run(), game->score};
    ++journal.count;
    if (event->type >= 0 && event->type < EVENT_TYPES) ++journal.of_type[event->type];
}

}  // namespace

void journal_follow() {
    // The old sink must be read before it is replaced, or the journal would forward to itself.
    journal.forward = program_game()->sink;
    program_set_sink(journal_sink);
}

uint32_t journal_count() { return journal.count; }

const JournalEntry* journal_entry(uint32_t n) {
    // The first test keeps the subtraction from wrapping. With 1030 events counted, entry 6 is the
    // oldest kept (1030 - 6 = 1024); event 1029 has taken the slot of 5.
    if (n >= journal.count || journal.count - n > JOURNAL_KEPT) return nullptr;
    return &journal.latest[n % JOURNAL_KEPT];
}

uint32_t journal_count_of(int32_t type) {
    return type >= 0 && type < EVENT_TYPES ? journal.of_type[type] : 0;
}
