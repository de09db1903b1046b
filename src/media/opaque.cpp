// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include <cstdint>

#include "media/media.h"

#ifdef __EMSCRIPTEN__
// The browser's SDL draws every picture through its canvas, blended or not,
// and keeps the pixels there rather than in the surface.
void copy_when_opaque(SDL_Surface*) {}
#else
namespace {

bool every_pixel_opaque(const SDL_Surface* picture) {
    const Uint32 opaque = picture->format->Amask;
    const auto* rows = static_cast<const uint8_t*>(picture->pixels);
    for (int y = 0; y < picture->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(rows + y * picture->pitch);
        for (int x = 0; x < picture->w; ++x) {
            if ((row[x] & opaque) != opaque) return false;
        }
    }
    return true;
}

// Where SDL's blend of an opaque pixel gives that very pixel, as a copy
// does: a screen of 32 bits with the picture's own order of colours. Its
// blends into 24 bits or a palette round an opaque pixel differently.
bool copy_draws_the_same(const SDL_PixelFormat* screen, const SDL_PixelFormat* picture) {
    return screen->BytesPerPixel == 4 && screen->Rmask == picture->Rmask &&
           screen->Gmask == picture->Gmask && screen->Bmask == picture->Bmask;
}

}  // namespace

void copy_when_opaque(SDL_Surface* picture) {
    // Only a picture converted with alpha, whose pixels the surface holds
    // itself, is read here.
    const bool readable = picture->format->BytesPerPixel == 4 && picture->format->Amask != 0 &&
                          picture->pixels != nullptr && !SDL_MUSTLOCK(picture);
    if (!readable || (picture->flags & SDL_SRCALPHA) == 0) return;
    if (media.screen == nullptr || !copy_draws_the_same(media.screen->format, picture->format)) {
        return;
    }
    if (every_pixel_opaque(picture)) SDL_SetAlpha(picture, 0, SDL_ALPHA_OPAQUE);
}
#endif
