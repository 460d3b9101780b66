// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/RetryBackoff.h"

#include <algorithm>

namespace music {

// A first pause of 0 becomes 1 so that doubling can grow it, and the longest pause is never below
// the first.
RetryBackoff::RetryBackoff(uint32_t firstMs, uint32_t longestMs)
    : m_firstMs(std::max<uint32_t>(firstMs, 1)), m_longestMs(std::max(longestMs, m_firstMs)),
      m_nextMs(m_firstMs) {}

uint32_t RetryBackoff::Next() {
    const uint32_t pause = m_nextMs;
    // The value is compared with half the longest before it is doubled, so the product cannot
    // overflow; with 1000 and 4000 the pauses are 1000, 2000, 4000, 4000.
    m_nextMs = m_nextMs > m_longestMs / 2 ? m_longestMs : m_nextMs * 2;
    return pause;
}

} // namespace music
