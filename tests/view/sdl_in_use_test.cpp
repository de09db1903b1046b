// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Which SDL 1.2 the tests run on: printed, and checked against the one the run
// selected, so that a pass meant for sdl12-compat cannot run classic SDL
// unnoticed, nor the other way round.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// sdl12-compat numbers its releases from 1.2.50 on.
constexpr int FIRST_COMPAT_PATCH = 50;

// The file the loader mapped for SDL 1.2, or "" when none.
std::string mapped_sdl() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find("/libSDL-1.2.so", slash) != std::string::npos) {
            return line.substr(slash);
        }
    }
    return "";
}

// The first folder of LD_LIBRARY_PATH holding SDL 1.2, where the loader
// looks before the system's folders; "" when none.
fs::path selected_folder() {
    const char* list = std::getenv("LD_LIBRARY_PATH");
    std::istringstream folders(list != nullptr ? list : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::error_code error;
        if (!folder.empty() && fs::exists(fs::path(folder) / "libSDL-1.2.so.0", error)) {
            return fs::canonical(folder);
        }
    }
    return {};
}

TEST(SdlInUse, IsTheOneThisRunSelected) {
    const SDL_version* linked = SDL_Linked_Version();
    const bool compat = linked->patch >= FIRST_COMPAT_PATCH;
    const std::string provider = compat ? "sdl12-compat" : "classic";
    const std::string path = mapped_sdl();
    ASSERT_FALSE(path.empty()) << "no SDL 1.2 mapped";
    std::cout << "SDL 1.2 in use: " << provider << ' ' << int(linked->major) << '.'
              << int(linked->minor) << '.' << int(linked->patch) << ", " << path << '\n';
    RecordProperty("sdl", provider);

    const fs::path folder = selected_folder();
    if (!folder.empty()) {
        EXPECT_EQ(fs::canonical(path).parent_path(), folder)
            << "LD_LIBRARY_PATH selects another SDL";
    }
    if (const char* expected = std::getenv("BRIVET_EXPECT_SDL")) {
        EXPECT_EQ(provider, expected) << "BRIVET_EXPECT_SDL names another SDL";
    }
}

}  // namespace
