// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The recorded games under replays/: each must play back to its log exactly.
// A rule changed by mistake shows as the first line that differs; a rule
// changed on purpose re-records them all with `make replays`.
#include "replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Recorded {
    const char* file;
    const char* shows;
};

const Recorded RECORDED[] = {
    {"long-game-lost.txt", "a whole game to its loss, the pace quickening every 400 ticks"},
    {"quake-and-pause.txt", "the earthquake, a pause in the middle of it, and what a pause stops"},
    {"restarts.txt",
     "the help screen, restarts and a new game after a loss: the counters carry over"},
};

void PrintTo(const Recorded& recorded, std::ostream* out) { *out << recorded.file; }

class ReplayTest : public ::testing::TestWithParam<Recorded> {};

TEST_P(ReplayTest, PlaysBackToItsLog) {
    const std::string path = std::string(REPLAY_DIR) + "/" + GetParam().file;
    std::ifstream file(path);
    ASSERT_TRUE(file) << "cannot read " << path;
    std::stringstream text;
    text << file.rdbuf();
    const std::string recorded = text.str();

    const ReplayLog log = replay_log(recorded);
    ASSERT_EQ(log.error, "") << path;

    std::istringstream want(recorded);
    std::istringstream got(log.text);
    std::string want_line;
    std::string got_line;
    for (int line = 1;; ++line) {
        const bool more_wanted = static_cast<bool>(std::getline(want, want_line));
        const bool more_got = static_cast<bool>(std::getline(got, got_line));
        if (!more_wanted && !more_got) break;
        ASSERT_EQ(more_wanted ? want_line : "(end of file)", more_got ? got_line : "(end of log)")
            << path << ":" << line << ": " << GetParam().shows << "\n"
            << "  (re-record with `make replays` only if the rule changed on purpose)";
    }
}

INSTANTIATE_TEST_SUITE_P(Recorded, ReplayTest, ::testing::ValuesIn(RECORDED), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.file; *c && *c != '.'; ++c)
        name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
