# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# clang++ with LLVM's C++ library, libc++, in place of the system's libstdc++.
# GoogleTest's build also asks for a C compiler, which must link the same way.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
