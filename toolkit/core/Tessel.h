// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"

namespace tessel {

/// The toolkit's version text, e.g. "1.0.0" (the project's version).
TESSEL_EXPORT const char* Version();

} // namespace tessel
