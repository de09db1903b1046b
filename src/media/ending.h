// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// How the program ends. Its own endings (the player's quit, a failed start-up
// step, a failed wait for events) go through exit_program, which shuts SDL
// down on the way out. Any other exit, the display library's fatal error
// above all, ends the process at once with status 1 and its lines out, with
// no shut-down: shutting SDL down on a lost display can block for ever, and
// SDL's threads must not outlive the libraries they call. It lives beside the
// media because the loaders end the program on a missing file.
#pragma once

// The program's own endings: exit with SDL shut down on the way.
[[noreturn]] void exit_program(int status);
// Registered with atexit at start-up, where the platform has an exit: tells
// the program's own endings from every other and acts as above.
void shut_down_at_exit();
