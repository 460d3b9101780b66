// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/draw/Surface.h"

#include <cairo.h>

namespace tessel {

// Takes over one reference to an image surface; width and height are its pixel sizes.
Surface::Surface(cairo_surface_t* surface, int width, int height)
    : m_surface(surface), m_width(width), m_height(height) {}

Surface::~Surface() {
    cairo_surface_destroy(m_surface);
}

std::unique_ptr<Surface> Surface::Create(int width, int height, int scale) {
    // Example: 100 by 50 at scale 2 makes a 200 by 100 pixel image. m_width is 200 and Width()
    // returns 100, while the device scale lets drawing in units land on two pixels each.
    if (width <= 0 || height <= 0 || scale < 1 || scale > 8) {
        return nullptr;
    }
    auto surface = Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale));
    // Cairo reports a failed allocation as a surface in an error state, which Adopt turns into
    // null. So only a real surface gets its scale.
    if (surface && scale > 1) {
        cairo_surface_set_device_scale(surface->m_surface, scale, scale);
        surface->m_scale = scale;
    }
    return surface;
}

std::unique_ptr<Surface> Surface::Adopt(cairo_surface_t* surface) {
    if (!surface) {
        return nullptr;
    }
    // The adopted reference is released on refusal too, so the caller owns nothing after either
    // outcome.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::unique_ptr<Surface>(new Surface(surface, cairo_image_surface_get_width(surface),
                                                cairo_image_surface_get_height(surface)));
}

int Surface::Stride() const {
    return cairo_image_surface_get_stride(m_surface);
}

uint32_t* Surface::Row(int y) {
    // Flushing first makes Cairo finish pending drawing before raw pixels are read or written. y
    // is not range-checked here.
    cairo_surface_flush(m_surface);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface) +
                                       static_cast<size_t>(y) * Stride());
}

const uint32_t* Surface::Row(int y) const {
    cairo_surface_flush(m_surface);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(m_surface) +
                                             static_cast<size_t>(y) * Stride());
}

void Surface::MarkDirty() {
    cairo_surface_mark_dirty(m_surface);
}

uint32_t Surface::PixelAt(int x, int y) const {
    // The bounds are in pixels, not units, so on a scaled surface the valid x runs up to
    // PixelWidth().
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return 0;
    }
    return Row(y)[x];
}

void Surface::Fill(uint32_t premultipliedArgb) {
    // Writes go straight into memory row by row. MarkDirty runs once at the end so Cairo stops
    // trusting any copy it cached.
    for (int y = 0; y < m_height; ++y) {
        uint32_t* row = Row(y);
        for (int x = 0; x < m_width; ++x) {
            row[x] = premultipliedArgb;
        }
    }
    MarkDirty();
}

bool Surface::SetHiDpi(std::unique_ptr<Surface> twin) {
    // Only unscaled surfaces pair up, with exact doubling: a 40 by 30 surface takes only an 80 by
    // 60 twin. A refused twin is freed with the argument.
    if (!twin || m_scale != 1 || twin->m_scale != 1 || twin->m_width != 2 * m_width ||
        twin->m_height != 2 * m_height) {
        return false;
    }
    m_hiDpi = std::move(twin);
    return true;
}

bool Surface::SavePng(const std::filesystem::path& path) const {
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace tessel
