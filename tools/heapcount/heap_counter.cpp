// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "heap_counter.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
}

namespace {

// Other threads (the mixer's) belong to SDL: only the counting thread counts.
thread_local bool counting = false;
thread_local size_t allocations = 0;

void note_allocation() {
    if (counting) {
        ++allocations;
    }
}

}  // namespace

void start_counting_allocations() {
    allocations = 0;
    counting = true;
}

std::size_t stop_counting_allocations() {
    counting = false;
    return allocations;
}

// sdl12-compat copies every error text into a block of its own, as when the
// mixer finds no free channel: the library's allocation, not the game's.
extern "C" void SDL_SetError(const char* format, ...) {
    using SetError = void (*)(const char*, ...);
    static const auto library_set_error =
        reinterpret_cast<SetError>(dlsym(RTLD_NEXT, "SDL_SetError"));
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const bool was_counting = counting;
    counting = false;
    if (library_set_error != nullptr) {
        library_set_error("%s", text);
    }
    counting = was_counting;
}

extern "C" void* malloc(size_t size) {
    note_allocation();
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    note_allocation();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size) {
    note_allocation();
    return __libc_realloc(block, size);
}
void* operator new(size_t size) {
    note_allocation();
    if (void* block = __libc_malloc(size)) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
