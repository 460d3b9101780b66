// SPDX-License-Identifier: GPL-3.0-or-later
// The program icon: src/icon.svg at the hicolor sizes, and Quillon.ico (16, 24, 32, 48 and 256
// pixels) in the images folder for the window's own icon. The icon file holds plain 32-bit
// bitmaps rather than PNG entries, which not every icon reader takes.
#include "assets/images/gen/Skin.h"

#include <algorithm>
#include <fstream>

namespace skin {

namespace {

cairo_surface_t* RenderIcon(int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    Svg(cr, "icon", 0, 0, size, size);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

bool Write(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

void Put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// One icon entry: a bitmap header (its height counts the colour rows and the mask rows), the
// pixels bottom-up as straight BGRA, and an all-clear 1-bit mask (the alpha decides).
std::vector<unsigned char> IconBitmap(cairo_surface_t* surface, int size) {
    std::vector<unsigned char> out;
    Put32(out, 40);
    Put32(out, uint32_t(size));
    Put32(out, uint32_t(2 * size));
    Put16(out, 1);
    Put16(out, 32);
    for (int i = 0; i < 6; ++i) {
        Put32(out, 0);
    }
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[x];
            const uint32_t a = p >> 24;
            auto straight = [a](uint32_t c) {
                return uint8_t(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0);
            };
            out.insert(out.end(),
                       {straight(p & 0xFF), straight(p >> 8 & 0xFF), straight(p >> 16 & 0xFF), uint8_t(a)});
        }
    }
    const size_t maskRow = size_t((size + 31) / 32) * 4;
    out.insert(out.end(), maskRow * size, 0);
    return out;
}

} // namespace

bool WriteProgramIcons(const std::filesystem::path& imagesFolder, const std::filesystem::path& iconsFolder) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        cairo_surface_t* surface = RenderIcon(size);
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        const bool written = Write(iconsFolder / "hicolor" / dir / "apps" / "quillon.png", PngBytes(surface));
        cairo_surface_destroy(surface);
        if (!written) {
            return false;
        }
    }

    const int sizes[] = {16, 24, 32, 48, 256};
    std::vector<std::vector<unsigned char>> bitmaps;
    for (int size : sizes) {
        cairo_surface_t* surface = RenderIcon(size);
        bitmaps.push_back(IconBitmap(surface, size));
        cairo_surface_destroy(surface);
    }
    std::vector<unsigned char> ico;
    Put16(ico, 0);
    Put16(ico, 1);
    Put16(ico, uint32_t(bitmaps.size()));
    uint32_t offset = 6 + 16 * uint32_t(bitmaps.size());
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        ico.push_back(uint8_t(sizes[i] == 256 ? 0 : sizes[i])); // 0 stands for 256
        ico.push_back(uint8_t(sizes[i] == 256 ? 0 : sizes[i]));
        ico.push_back(0); // no palette
        ico.push_back(0);
        Put16(ico, 1);  // planes
        Put16(ico, 32); // bits per pixel
        Put32(ico, uint32_t(bitmaps[i].size()));
        Put32(ico, offset);
        offset += uint32_t(bitmaps[i].size());
    }
    for (const auto& bitmap : bitmaps) {
        ico.insert(ico.end(), bitmap.begin(), bitmap.end());
    }
    return Write(imagesFolder / "Quillon.ico", ico);
}

} // namespace skin
