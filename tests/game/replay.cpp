// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "replay.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "game/game.h"

namespace {

struct Heard {
    int64_t tick;  // timer ticks sent when the sink heard it
    GameEvent event;
    int32_t score;  // the record's score while the sink ran
};

// The sink is a plain function, so what it hears goes to one place. It
// listens behind the sink the record had.
std::vector<Heard> heard;
int64_t ticks_sent;
EventSink heard_first;

void hear(GameState* game, const GameEvent* event) {
    if (heard_first != nullptr) heard_first(game, event);
    heard.push_back({ticks_sent, *event, game->score});
}

// The program seeds from the clock; a replay seeds again, after it.
GameState* start_model(unsigned seed) {
    GameState* game = game_create();
    if (game == nullptr) return nullptr;
    srand(seed);
    gravity_divider = hurry_divider = spawn_counter = burst_divider = 0;
    return game;
}

void send_to_model(GameState* game, const Command& command) { game_command(game, &command); }

void free_record(GameState* game) { free(game); }

struct CommandName {
    const char* name;
    int32_t type;
};

constexpr CommandName COMMAND_NAMES[] = {
    {"new", CMD_NEW_GAME}, {"up", CMD_UP},     {"down", CMD_DOWN},   {"left", CMD_LEFT},
    {"right", CMD_RIGHT},  {"swap", CMD_SWAP}, {"pause", CMD_PAUSE}, {"quake", CMD_QUAKE},
};

// One line of the script: the ticks to send, then the command, unless it is `end`.
struct Step {
    int64_t ticks = 0;
    bool end = false;
    Command command{};
};

bool parse_step(const std::string& line, Step* step) {
    std::istringstream in(line);
    std::string name;
    if (!(in >> step->ticks >> name) || step->ticks < 0) return false;
    step->end = name == "end";
    bool known = step->end;
    for (const CommandName& c : COMMAND_NAMES) {
        if (name == c.name) {
            step->command.type = c.type;
            known = true;
        }
    }
    if (name == "point") {
        step->command.type = CMD_POINT;
        known = static_cast<bool>(in >> step->command.col >> step->command.row);
    } else if (name == "code") {
        known = static_cast<bool>(in >> step->command.type);
    }
    std::string rest;
    return known && !(in >> rest);
}

// FNV-1a over the values, byte by byte from the lowest.
struct Digest {
    uint64_t hash = 14695981039346656037ull;
    void add(int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (bits >> shift) & 0xff;
            hash *= 1099511628211ull;
        }
    }
};

// Everything a rule can change: the record but its sink, and the tick counters.
void add_game(Digest& digest, const GameState& game) {
    digest.add(game.phase);
    for (const auto& column : game.board) {
        for (const Cell& cell : column) {
            for (int32_t field : {cell.color, cell.falling, cell.moved, cell.burst, cell.matched})
                digest.add(field);
        }
    }
    for (int32_t field : {game.color_count, game.cursor_col, game.cursor_row, game.score,
                          game.shown_score, game.ticks, game.quake_ready, game.shake,
                          gravity_divider, hurry_divider, spawn_counter, burst_divider})
        digest.add(field);
}

std::string event_name(int32_t type) {
    switch (type) {
        case EV_START:
            return "start";
        case EV_CLEAR:
            return "clear";
        case EV_SCORE_STEP:
            return "score_step";
        case EV_NEW_BLOCK:
            return "new_block";
        case EV_GAME_OVER:
            return "game_over";
        case EV_HURRY:
            return "hurry";
        case EV_QUAKE:
            return "quake";
        default:
            return "event " + std::to_string(type);
    }
}

std::string phase_name(int32_t phase) {
    switch (phase) {
        case PHASE_HELP:
            return "help";
        case PHASE_RUNNING:
            return "running";
        case PHASE_PAUSED:
            return "paused";
        case PHASE_OVER:
            return "over";
        default:
            return std::to_string(phase);
    }
}

std::string format(const char* pattern, auto... values) {
    char text[160];
    snprintf(text, sizeof text, pattern, values...);
    return text;
}

// The events heard since the last step, one a line. A score roll is one event
// a tick; consecutive ones are written as one line with the ticks they span.
void write_heard(std::ostream& out) {
    for (size_t i = 0; i < heard.size(); ++i) {
        const Heard& h = heard[i];
        const GameEvent& e = h.event;
        if (e.type == EV_SCORE_STEP) {
            size_t last = i;
            while (last + 1 < heard.size() && heard[last + 1].event.type == EV_SCORE_STEP &&
                   heard[last + 1].tick == heard[last].tick + 1)
                ++last;
            if (last > i) {
                out << format("  t%" PRId64 "-%" PRId64 " score_step\n", h.tick, heard[last].tick);
                i = last;
                continue;
            }
        }
        out << format("  t%" PRId64 " ", h.tick) << event_name(e.type);
        if (e.type == EV_CLEAR) {
            out << format(" %d %d %d %d score %d", e.points, e.count, e.col, e.row, h.score);
        } else if (e.type == EV_QUAKE) {
            out << format(" score %d", h.score);
        }
        out << '\n';
    }
    heard.clear();
}

// A cell as a short token: its colour, then f falling, m moved, b and the burst
// frame, x matched. A cell with every field 0 is a dot.
std::string cell_token(const Cell& cell) {
    if (cell.color == 0 && cell.falling == 0 && cell.moved == 0 && cell.burst == 0 &&
        cell.matched == 0)
        return ".";
    std::string token = std::to_string(cell.color);
    if (cell.falling) token += cell.falling == 1 ? "f" : format("f%d", cell.falling);
    if (cell.moved) token += cell.moved == 1 ? "m" : format("m%d", cell.moved);
    if (cell.burst) token += format("b%d", cell.burst);
    if (cell.matched) token += cell.matched == 1 ? "x" : format("x%d", cell.matched);
    return token;
}

void write_final(std::ostream& out, const GameState& game, const Digest& trace) {
    out << "  final phase " << phase_name(game.phase)
        << format(" score %d shown %d ticks %d quake_ready %d shake %d\n", game.score,
                  game.shown_score, game.ticks, game.quake_ready, game.shake);
    out << format("  final cursor %d %d colors %d\n", game.cursor_col, game.cursor_row,
                  game.color_count);
    out << format("  final counters gravity %d hurry %d spawn %d burst %d\n", gravity_divider,
                  hurry_divider, spawn_counter, burst_divider);
    for (int32_t row = 0; row < BOARD_ROWS; ++row) {
        std::string line = format("  row %2d ", row);
        for (int32_t col = 0; col < BOARD_COLS; ++col) {
            std::string token = cell_token(game.board[col][row]);
            token.resize(std::max<size_t>(token.size() + 1, 5), ' ');
            line += token;
        }
        while (line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
    // The record after every command, folded into one number.
    out << format("  trace %016" PRIx64 "\n", trace.hash);
}

}  // namespace

const ReplayPlayer MODEL_ALONE = {start_model, send_to_model, free_record};

ReplayLog replay_log(const std::string& file_text, const ReplayPlayer& player) {
    ReplayLog log;
    std::ostringstream out;
    std::istringstream in(file_text);
    GameState* game = nullptr;
    Digest trace;
    int line_number = 0;
    heard.clear();
    ticks_sent = 0;

    auto send = [&](const Command& command) {
        player.send(game, command);
        add_game(trace, *game);
    };

    for (std::string line; std::getline(in, line);) {
        ++line_number;
        if (line.rfind("  ", 0) == 0) continue;  // the old log
        out << line << '\n';
        if (line.empty() || line[0] == '#') continue;
        auto fail = [&](const std::string& what) {
            log.error = format("line %d: ", line_number) + what + ": " + line;
        };
        if (line.rfind("seed ", 0) == 0) {
            if (game) {
                fail("the seed comes before the first command");
                break;
            }
            game = player.start(static_cast<unsigned>(strtoul(line.c_str() + 5, nullptr, 10)));
            if (!game) {
                fail("no memory for the game record");
                break;
            }
            heard_first = game->sink;
            game_set_sink(game, hear);
            continue;
        }
        Step step;
        if (!game) {
            fail("a seed first");
            break;
        }
        if (!parse_step(line, &step)) {
            fail("not a command");
            break;
        }
        for (int64_t i = 0; i < step.ticks; ++i) {
            ++ticks_sent;
            send(Command{CMD_TICK, 0, 0});
        }
        if (!step.end) send(step.command);
        write_heard(out);
    }
    if (!game && log.error.empty()) log.error = "no seed and no commands";
    if (game && log.error.empty()) write_final(out, *game, trace);
    if (game) player.finish(game);
    heard.clear();
    log.text = out.str();
    return log;
}
