// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <string_view>

namespace quillon::test {

/// Whether the tests run on CI (CI=true), where every package list is installed.
inline bool InCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

} // namespace quillon::test

/// Ends the current test for want of a tool or of something the machine should give: skipped on a
/// developer's machine, failed under CI, where it means a missing install step that a skip would
/// hide. `why` says what is missing and which package and list bring it.
#define QUILLON_MISSING_TOOL(why)                                                                            \
    do {                                                                                                     \
        if (::quillon::test::InCi()) {                                                                       \
            FAIL() << why;                                                                                   \
        } else {                                                                                             \
            GTEST_SKIP() << why;                                                                             \
        }                                                                                                    \
    } while (0)
