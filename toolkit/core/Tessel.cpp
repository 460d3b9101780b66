// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/Tessel.h"

namespace tessel {

const char* Version() {
    return TESSEL_VERSION;
}

} // namespace tessel
