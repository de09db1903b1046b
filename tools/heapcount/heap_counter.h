// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Counts the heap allocations the calling thread makes between start and
// stop, through malloc, calloc, realloc and operator new, all replaced by the
// program that links this in. Not for sanitizer builds: they own malloc.
// SDL_SetError is replaced too, so that an error text the library keeps does
// not count.
#pragma once

#include <cstddef>

void start_counting_allocations();
// The number of allocations since the start.
std::size_t stop_counting_allocations();
