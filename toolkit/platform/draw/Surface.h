// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"

#include <cstdint>
#include <filesystem>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace tessel {

/// An in-memory ARGB32 picture (premultiplied alpha, native-endian 32-bit pixels, as Cairo keeps
/// them). Windows paint into one, caches keep theirs, and tests read pixels back from them.
class TESSEL_EXPORT Surface {
public:
    /// Creates a transparent surface; returns null for a size of 0 or less or when memory runs out.
    /// With a `scale` above 1 it holds `scale` pixels per unit each way (a cache for a scaled
    /// window): Width and Height stay in units, drawing on it and drawing it both work in units,
    /// and only the pixel accessors see the larger grid.
    static std::unique_ptr<Surface> Create(int width, int height, int scale = 1);

    /// Takes over a Cairo image surface of format ARGB32 (one reference is adopted); null if it is
    /// not one or is in an error state.
    static std::unique_ptr<Surface> Adopt(cairo_surface_t* surface);

    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    /// Size in units (pixels for a surface of scale 1).
    int Width() const { return m_width / m_scale; }
    int Height() const { return m_height / m_scale; }
    /// Pixels per unit, as given to Create.
    int Scale() const { return m_scale; }
    /// Size in pixels.
    int PixelWidth() const { return m_width; }
    int PixelHeight() const { return m_height; }
    /// Bytes from one row to the next.
    int Stride() const;

    /// The first pixel of pixel row y. Call MarkDirty() after writing pixels directly.
    uint32_t* Row(int y);
    const uint32_t* Row(int y) const;
    void MarkDirty();

    /// The premultiplied pixel at pixel (x, y); 0 outside the surface.
    uint32_t PixelAt(int x, int y) const;

    /// Fills every pixel with one premultiplied value (0 = transparent).
    void Fill(uint32_t premultipliedArgb);

    /// Writes the surface as a PNG file; false when the file cannot be written.
    bool SavePng(const std::filesystem::path& path) const;

    /// The Cairo surface, still owned by this object; valid while it lives.
    cairo_surface_t* CairoSurface() const { return m_surface; }

    /// Attaches the same picture at twice the resolution, for screens where a unit is two
    /// pixels: Graphics draws it in this surface's place wherever that is sharper. The twin must
    /// be exactly twice as wide and as high; anything else is refused (false, nothing changes).
    bool SetHiDpi(std::unique_ptr<Surface> twin);
    /// The attached twin, owned by this surface; null when there is none.
    const Surface* HiDpi() const { return m_hiDpi.get(); }

private:
    Surface(cairo_surface_t* surface, int width, int height);

    cairo_surface_t* m_surface;
    int m_width; // in pixels
    int m_height;
    int m_scale = 1;
    std::unique_ptr<Surface> m_hiDpi;
};

} // namespace tessel
