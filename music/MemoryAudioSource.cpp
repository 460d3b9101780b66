// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/MemoryAudioSource.h"

namespace music {

void MemoryAudioSource::Push(std::vector<float> interleavedStereo) {
    // An odd count loses its last value (5 floats become 4), so frames = size / 2 in TakePackets
    // counts whole frames. The trim is done before locking.
    interleavedStereo.resize(interleavedStereo.size() / 2 * 2);
    std::lock_guard lock(m_mutex);
    m_packets.push_back(std::move(interleavedStereo));
}

bool MemoryAudioSource::Start() {
    std::lock_guard lock(m_mutex);
    m_capturing = true;
    return true;
}

void MemoryAudioSource::Stop() {
    std::lock_guard lock(m_mutex);
    m_capturing = false;
    m_packets.clear();
}

// Packets pushed before Start stay queued until capture starts, and Stop discards them. The queue
// is swapped out under the lock and the sink runs without it, so a Push on another thread never
// waits for the sink.
void MemoryAudioSource::TakePackets(const PacketSink& sink) {
    std::deque<std::vector<float>> packets;
    {
        std::lock_guard lock(m_mutex);
        if (!m_capturing) {
            return;
        }
        packets.swap(m_packets);
    }
    for (const auto& packet : packets) {
        sink(packet, static_cast<uint32_t>(packet.size() / 2));
    }
}

bool MemoryAudioSource::IsCapturing() const {
    std::lock_guard lock(m_mutex);
    return m_capturing;
}

} // namespace music
