// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Opening a data file for a look before a library reads it, with the
// system's own reason when it cannot be read.
#pragma once

#include <cstdio>

// The file open for reading, or null with SDL's error text saying why: the
// system's reason, a folder named as such.
std::FILE* open_data_file(const char* path);
