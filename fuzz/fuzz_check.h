// SPDX-License-Identifier: MIT
// The fuzz targets' assertion: a broken property stops the run with a crash that libFuzzer
// reports and saves, in every build type.
#pragma once

#include <cstdio>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            __builtin_trap();                                                                      \
        }                                                                                          \
    } while (0)
