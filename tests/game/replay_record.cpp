// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Re-records the replays: plays each file's commands and writes their log
// into the file in place of the old one. For a rule changed on purpose.
//   replay_record FILE...
#include <cstdio>
#include <fstream>
#include <sstream>

#include "replay.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s REPLAY...\n", argv[0]);
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i]);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) {
            fprintf(stderr, "%s: cannot read it\n", argv[i]);
            status = 1;
            continue;
        }
        const ReplayLog log = replay_log(text.str());
        if (!log.error.empty()) {
            fprintf(stderr, "%s: %s\n", argv[i], log.error.c_str());
            status = 1;
            continue;
        }
        if (log.text == text.str()) {
            printf("%s: unchanged\n", argv[i]);
            continue;
        }
        std::ofstream out(argv[i], std::ios::trunc);
        out << log.text;
        if (!out.flush()) {
            fprintf(stderr, "%s: cannot write it\n", argv[i]);
            status = 1;
            continue;
        }
        printf("%s: recorded anew\n", argv[i]);
    }
    return status;
}
