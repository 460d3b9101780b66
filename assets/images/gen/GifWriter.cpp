// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/images/gen/GifWriter.h"

#include <fstream>
#include <map>

namespace skin {

namespace {

// Variable-width LZW of GIF: codes start one bit wider than the 8-bit pixels, grow with the
// table, and the table starts afresh at 4096 entries.
std::vector<uint8_t> Lzw(const std::vector<uint8_t>& pixels) {
    // Codes 256 (clear) and 257 (end) follow the 256 pixel values, so the first free table code is
    // 258 and codes start 9 bits wide.
    constexpr int kMinCodeSize = 8, kClear = 1 << kMinCodeSize, kEnd = kClear + 1;
    std::vector<uint8_t> out;
    uint32_t buffer = 0;
    int bits = 0, width = kMinCodeSize + 1;
    // Packs each code least significant bit first and sends out every whole byte at once. Example:
    // the first clear code 256 at width 9 sends 0x00 and leaves one bit set in the buffer.
    auto put = [&](int code) {
        buffer |= uint32_t(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(uint8_t(buffer));
            buffer >>= 8;
            bits -= 8;
        }
    };
    // Maps a string's code plus the pixel that extends it to the code of the longer string.
    std::map<std::pair<int, int>, int> table;
    int next = kEnd + 1;
    put(kClear);
    // -1 means no string has been started, which holds only before the first pixel.
    int prefix = -1;
    for (uint8_t pixel : pixels) {
        if (prefix < 0) {
            prefix = pixel;
            continue;
        }
        const auto found = table.find({prefix, pixel});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        put(prefix);
        // Once code 4095 is used, a clear code is sent instead of a new entry, and the table and
        // width start again.
        if (next == 4096) {
            put(kClear);
            table.clear();
            next = kEnd + 1;
            width = kMinCodeSize + 1;
        } else {
            table[{prefix, pixel}] = next++;
            // The width grows when the next code no longer fits. Example: once code 511 is added,
            // next becomes 512, which is not above 512, so the width stays 9; after code 512 is
            // added, next is 513 and the width becomes 10.
            if (next > (1 << width) && width < 12) {
                ++width;
            }
        }
        prefix = pixel;
    }
    // With no pixels, only the clear and end codes are written.
    if (prefix >= 0) {
        put(prefix);
    }
    put(kEnd);
    // Any leftover bits go out in one last byte, with its high bits zero.
    if (bits > 0) {
        out.push_back(uint8_t(buffer));
    }
    return out;
}

// Little-endian 16-bit field, as GIF stores every size and delay.
void Short(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

} // namespace

bool WriteGif(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& palette,
              int transparent, const std::vector<std::vector<uint8_t>>& frames, int delayCentiseconds) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Short(out, width);
    Short(out, height);
    // Packed byte: a global table flag, 8-bit colour resolution and size field 7, so 2^(7+1)
    // entries; then background index 0 and no aspect ratio.
    out.insert(out.end(), {0xF7, 0, 0}); // a global table of 256 colours
    std::vector<uint8_t> table = palette;
    // The table is padded with black to 768 bytes, and anything longer is cut off.
    table.resize(256 * 3, 0);
    out.insert(out.end(), table.begin(), table.end());
    // The NETSCAPE2.0 application block with loop count 0, meaning repeat forever; 3 + 11 + 5
    // bytes.
    const char* loop = "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00";
    out.insert(out.end(), loop, loop + 19);
    for (const auto& frame : frames) {
        // Graphic control: restore to the background after the frame, with the delay.
        out.insert(out.end(), {0x21, 0xF9, 4, uint8_t(0x08 | (transparent >= 0 ? 1 : 0))});
        Short(out, delayCentiseconds);
        out.insert(out.end(), {uint8_t(transparent >= 0 ? transparent : 0), 0});
        // Image descriptor: the full canvas from (0, 0), with no local colour table and no
        // interlace.
        out.push_back(0x2C);
        Short(out, 0);
        Short(out, 0);
        Short(out, width);
        Short(out, height);
        out.push_back(0);
        // The LZW minimum code size must match kMinCodeSize in Lzw.
        out.push_back(8);
        const auto data = Lzw(frame);
        // Data sub-blocks each hold at most 255 bytes after a length byte. Example: 600 bytes go
        // out as 255, 255 and 90.
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t n = std::min<size_t>(255, data.size() - at);
            out.push_back(uint8_t(n));
            out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
        }
        // A zero-length sub-block ends the frame's data.
        out.push_back(0);
    }
    // GIF trailer.
    out.push_back(0x3B);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    // False if the file could not be opened or the write failed.
    return bool(stream);
}

} // namespace skin
