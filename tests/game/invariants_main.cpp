// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Plays long random games and checks the rules after every command.
//   game_invariants            a short run, part of the test suite
//   game_invariants --soak     a million ticks and more
//   game_invariants --ticks N --seed S
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "invariants.h"

namespace {

Command random_command(std::mt19937_64& choice, const GameState& game) {
    // Lost games and the help screen wait a little, then the player starts anew.
    if ((game.phase == PHASE_OVER || game.phase == PHASE_HELP) && choice() % 20 == 0)
        return {CMD_NEW_GAME, 0, 0};
    const int roll = static_cast<int>(choice() % 1000);
    if (roll < 700) return {CMD_TICK, 0, 0};
    if (roll < 800) return {CMD_SWAP, 0, 0};
    if (roll < 900) return {CMD_UP + static_cast<int32_t>(choice() % 4), 0, 0};
    if (roll < 940) {
        return {CMD_POINT, static_cast<int32_t>(choice() % 30) - 10,
                static_cast<int32_t>(choice() % 40) - 10};
    }
    if (roll < 960) return {CMD_PAUSE, 0, 0};
    if (roll < 978) return {CMD_QUAKE, 0, 0};
    // A restart mid-game is rare, so that most games run until they are lost.
    if (roll < 980 && choice() % 50 == 0) return {CMD_NEW_GAME, 0, 0};
    if (roll < 990) return {static_cast<int32_t>(choice() % 20) + 10, 0, 0};
    return {-static_cast<int32_t>(choice() % 5) - 1, 0, 0};
}

}  // namespace

int main(int argc, char** argv) {
    int64_t ticks_wanted = 100000;
    unsigned seed = 20261220;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--soak"))
            ticks_wanted = 1200000;
        else if (!strcmp(argv[i], "--ticks") && i + 1 < argc)
            ticks_wanted = atoll(argv[++i]);
        else if (!strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = strtoul(argv[++i], nullptr, 10);
    }

    GameState game = fresh_game(seed);
    std::mt19937_64 choice(seed);
    int64_t commands = 0;
    int64_t ticks_run = 0;
    int64_t games = 0;
    int32_t best_score = 0;
    const auto start = std::chrono::steady_clock::now();
    while (ticks_run < ticks_wanted) {
        const Command command = random_command(choice, game);
        const int32_t shown_before = game.shown_score;
        const bool ticks = command.type == CMD_TICK && game.phase == PHASE_RUNNING;
        game_command(&game, &command);
        ++commands;
        ticks_run += ticks;
        games += command.type == CMD_NEW_GAME;
        if (game.score > best_score) best_score = game.score;
        const std::string broken = broken_invariant(game, command, shown_before);
        const std::string& bad_event = sink_tally().first_bad_event;
        if (!broken.empty() || !bad_event.empty()) {
            fprintf(stderr, "seed %u, command %lld (type %d): %s%s\n", seed,
                    static_cast<long long>(commands), command.type, broken.c_str(),
                    bad_event.c_str());
            return 1;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const SinkTally& tally = sink_tally();
    printf(
        "seed %u: %lld commands, %lld ticks run, %lld games started, %lld lost, "
        "%lld runs cleared, %lld events, best score %d, %.2f s\n",
        seed, static_cast<long long>(commands), static_cast<long long>(ticks_run),
        static_cast<long long>(games), static_cast<long long>(tally.games_lost),
        static_cast<long long>(tally.clears), static_cast<long long>(tally.events), best_score,
        seconds);
    return 0;
}
