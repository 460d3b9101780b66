// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace skin {

/// Writes an endlessly looping GIF89a of equal-sized frames, each `width` x `height` palette
/// indexes into `palette` (at most 256 RGB triples); index `transparent` is see-through (-1 for
/// none). Every frame replaces the previous one. False when the file cannot be written.
bool WriteGif(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& palette,
              int transparent, const std::vector<std::vector<uint8_t>>& frames, int delayCentiseconds);

} // namespace skin
