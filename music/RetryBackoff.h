// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace music {

/// The pauses between attempts to reach something that is not there (the sound server): the
/// first pause, then each one twice the one before, up to the longest; a success starts the
/// series again. Keeps an absent server from waking the process every second while a returning
/// one is still found within the longest pause.
class RetryBackoff {
public:
    static constexpr uint32_t DefaultFirstMs = 1000;
    static constexpr uint32_t DefaultLongestMs = 4000;

    explicit RetryBackoff(uint32_t firstMs = DefaultFirstMs, uint32_t longestMs = DefaultLongestMs);

    /// The pause before the next attempt; the one after it will be twice as long (at most the
    /// longest).
    uint32_t Next();
    /// After a success: the next pause is the first one again.
    void Reset() { m_nextMs = m_firstMs; }

private:
    uint32_t m_firstMs;
    uint32_t m_longestMs;
    uint32_t m_nextMs;
};

} // namespace music
