// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/HidReport.h"

namespace device {

// Starting at kLength keeps the checksum byte out of its own sum, so storing the result changes
// nothing.
uint8_t HidReport::ComputeChecksum() const {
    unsigned sum = 0;
    for (size_t i = kLength; i < kSize; ++i) {
        sum += bytes[i];
    }
    return static_cast<uint8_t>(sum);
}

} // namespace device
