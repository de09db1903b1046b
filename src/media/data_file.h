// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Data files looked at before a library reads them, with the system's own
// reason when one cannot be read. Only a regular file is ever opened: a named
// pipe would block the opening until a writer came, a device or a socket
// would be read without end or not at all.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

// True when `path` names a regular file; otherwise false with SDL's error
// text saying why: the system's reason, or what the path is instead.
bool is_regular_data_file(const char* path);
// The regular file open for reading, or null with SDL's error text saying why.
std::FILE* open_data_file(const char* path);
// The whole regular file read into `bytes` at once, so that what is checked
// is what is used, whatever happens to the file afterwards. A file of more
// than `most` bytes is refused before it is read, and one that grows past it
// while it is read: false, with SDL's error text saying why.
bool read_data_file(const char* path, std::size_t most, std::vector<unsigned char>& bytes);
