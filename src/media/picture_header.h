// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// A look at a whole PNG file before the image library decodes it: the
// library allocates and fills the whole picture the header announces, and a
// small file can announce gigabytes; and it reads a chunk that runs past the
// end of the file for ever.
#pragma once

#include <vector>

struct PictureBound {
    int width;
    int height;
};

// True with the whole of `path` in `bytes` when it is a regular file holding
// a PNG picture of at most `most` pixels each way, made of whole chunks, each
// with its right CRC, up to its end chunk. Otherwise false, with SDL's error
// text saying why: the system's reason when the file cannot be read or is no
// regular file, a file larger than any picture, no PNG picture, its size, or
// the chunk that is cut short or wrong.
bool read_picture(const char* path, PictureBound most, std::vector<unsigned char>& bytes);
