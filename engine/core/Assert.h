// SPDX-License-Identifier: GPL-3.0-or-later
// Assertions for programmer mistakes: always on, they name the broken expectation and stop.
// Runtime and data failures never assert; they return a value and write to the log instead.
#pragma once

#include <cstdio>
#include <cstdlib>

#define HH_ASSERT(cond, msg)                                                                       \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: assertion failed: %s\n  %s\n", __FILE__, __LINE__, #cond, \
                         msg);                                                                     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
