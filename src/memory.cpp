// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Where randblocks's memory comes from: the C library's malloc, with no
// exception when it runs out. Replacing the global allocation functions
// keeps the C++ library's throwing operator new, and the unwinder and the
// name demangler that its bad_alloc drags in, out of the program; on a
// static PIE they were most of what it relocated at every start.
//
// Running out ends the run as every other failure does: one line on
// standard error and status 1.

#include <cstdlib>
// The declarations that the definitions below replace.
#include <new>  // IWYU pragma: keep

#include "output.hpp"
#include "system.hpp"

namespace {

void* allocate(std::size_t size) {
  // malloc(0) may answer null; operator new must not.
  void* const block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    fail("memory exhausted", nomemory);
  }
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { std::free(block); }
