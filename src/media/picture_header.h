// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// A look at a picture's PNG header before the image library decodes it: the
// library allocates and fills the whole picture the header announces, and a
// small file can announce gigabytes.
#pragma once

struct PictureBound {
    int width;
    int height;
};

// True when `path` is a regular file holding a PNG picture of at most `most`
// pixels each way. Otherwise false, with SDL's error text saying why: the
// system's reason when the file cannot be read or is no regular file, no PNG
// picture, or its size.
bool picture_is_within(const char* path, PictureBound most);
