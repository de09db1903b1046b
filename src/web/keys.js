// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Appended to the program's script. Emscripten's SDL turns the browser's key
// codes into SDL's with a table that knows Firefox's codes for minus and
// equals (173 and 61) but not those of Chromium and Safari (189 and 187), so
// there the volume keys would do nothing. Both give the same SDL keys here.
SDL.keyCodes[189] = 45;  // SDLK_MINUS
SDL.keyCodes[187] = 61;  // SDLK_EQUALS
