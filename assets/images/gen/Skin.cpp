// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/images/gen/Skin.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <librsvg/rsvg.h>
#include <map>
#include <memory>
#include <stdexcept>

namespace skin {

namespace {

// Glyph and Svg read their files under this folder, so SetSourceFolder must come before any image
// that uses them is rendered.
std::filesystem::path g_sources;

// Reads the whole file as raw bytes, and throws if it cannot be opened.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so text that a replacement brings in is not
    // replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Renders SVG text into the box (x, y, w, h) of the current user space.
void RenderSvgText(cairo_t* cr, const std::string& text, const std::string& what, double x, double y,
                   double w, double h) {
    // The message falls back to "unknown error" when librsvg leaves error unset.
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    if (!handle) {
        const std::string message = error ? error->message : "unknown error";
        g_clear_error(&error);
        throw std::runtime_error("cannot parse " + what + ": " + message);
    }
    // librsvg fits the whole document into this box of the current user space.
    const RsvgRectangle viewport{x, y, w, h};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    // The handle is released before the status is checked, so the throw below does not keep it
    // alive.
    g_object_unref(handle);
    if (!drawn) {
        const std::string message = error ? error->message : "unknown error";
        g_clear_error(&error);
        throw std::runtime_error("cannot render " + what + ": " + message);
    }
}

} // namespace

Rgba Rgba::Mix(const Rgba& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

// Splits 0xRRGGBB into channels from 0 to 1. Example: 0xFF8000 gives r = 1, g ≈ 0.502, b = 0.
Rgba Hex(uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

void SetColor(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is kept between 0 and half the shorter side. Example: r = 14 on a 20-high box
    // becomes 10, which gives fully round ends.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    // A new sub-path keeps the first arc from being joined to any current point.
    cairo_new_sub_path(cr);
    // Corners run top right, bottom right, bottom left, top left, with angles in radians and y
    // pointing down.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void FillRoundRect(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& c) {
    RoundRect(cr, x, y, w, h, r);
    SetColor(cr, c);
    cairo_fill(cr);
}

void FillRoundRectGradient(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& top,
                           const Rgba& bottom) {
    // The gradient spans the rectangle's own y range, so top sits at y and bottom at y + h
    // wherever the box is placed.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    RoundRect(cr, x, y, w, h, r);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void StrokeRoundRect(cairo_t* cr, double x, double y, double w, double h, double r, double width,
                     const Rgba& c) {
    // A stroke is centred on its path, so the path is moved in by half the width to keep the line
    // inside the box. Example: width 1 at x = 0 strokes along x = 0.5 and fills pixel column 0
    // exactly. The radius shrinks by the same amount so the curve stays concentric.
    const double half = width / 2;
    RoundRect(cr, x + half, y + half, w - width, h - width, std::max(0.0, r - half));
    SetColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void Glyph(cairo_t* cr, const std::string& name, double x, double y, double size, const Rgba& c) {
    Glyph(cr, name, x, y, size, size, c);
}

void Glyph(cairo_t* cr, const std::string& name, double x, double y, double w, double h, const Rgba& c) {
    // SVG text kept per glyph name for the process lifetime, so each file is read only once; a
    // read that throws stores nothing.
    static std::map<std::string, std::string> texts;
    auto found = texts.find(name);
    if (found == texts.end()) {
        found = texts.emplace(name, ReadText(g_sources / "glyphs" / (name + ".svg"))).first;
    }
    // The glyph's shape becomes a mask, so one black drawing serves every colour.
    cairo_push_group(cr);
    RenderSvgText(cr, found->second, name, x, y, w, h);
    // The popped group is the glyph as rendered. cairo_mask uses only its alpha, so colour c shows
    // through the glyph's shape.
    cairo_pattern_t* mask = cairo_pop_group(cr);
    SetColor(cr, c);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
}

void Svg(cairo_t* cr, const std::string& name, double x, double y, double w, double h,
         const std::vector<std::pair<std::string, std::string>>& recolor) {
    // Read again on every call. Each recolour pair is a plain text substitution, applied in order,
    // such as a fill value swapped for another.
    std::string text = ReadText(g_sources / (name + ".svg"));
    for (const auto& [from, to] : recolor) {
        ReplaceAll(text, from, to);
    }
    RenderSvgText(cr, text, name, x, y, w, h);
}

void PaintPixels(cairo_t* cr, int w, int h, const std::function<Rgba(double x, double y)>& color) {
    // One user unit along x measured in device pixels gives the output scale. Example: under
    // cairo_scale(2, 2), sx becomes 2. It is rounded, never less than 1, and only x is used.
    double sx = 1, sy = 0;
    cairo_user_to_device_distance(cr, &sx, &sy);
    const int scale = std::max(1, int(std::lround(sx)));
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale);
    const int stride = cairo_image_surface_get_stride(pixels);
    unsigned char* data = cairo_image_surface_get_data(pixels);
    for (int j = 0; j < h * scale; ++j) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(j) * stride);
        for (int i = 0; i < w * scale; ++i) {
            // Samples at pixel centres in user units. Example: at scale 2, pixel column 3 samples
            // x = 1.75.
            const Rgba c = color((i + 0.5) / scale, (j + 0.5) / scale);
            // ARGB32 stores premultiplied colour, so each channel is multiplied by alpha. Example:
            // (1, 0, 0, 0.5) is stored as 0x80800000.
            const double a = std::clamp(c.a, 0.0, 1.0);
            auto channel = [a](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * a * 255)); };
            row[i] =
                uint32_t(std::lround(a * 255)) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
        }
    }
    // Cairo must be told about the direct memory writes before the surface is used as a source.
    cairo_surface_mark_dirty(pixels);
    cairo_save(cr);
    // Shrinking by the scale makes the w*scale pixel surface cover w x h user units, one texel per
    // device pixel.
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    cairo_set_source_surface(cr, pixels, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(pixels);
}

// Only stores the spec; drawing happens later in Render, once for each frame.
void Skin::Add(std::string name, int frameWidth, int height, int frames, DrawFrame draw) {
    m_images.push_back({std::move(name), frameWidth, height, frames, std::move(draw)});
}

void Skin::Add(std::string name, int width, int height, std::function<void(cairo_t*)> draw) {
    // A single-frame image whose drawing ignores the frame index.
    Add(std::move(name), width, height, 1, [draw = std::move(draw)](cairo_t* cr, int) { draw(cr); });
}

// Lays the frames side by side in one strip. Example: 24 x 24 with 4 frames at scale 2 gives a 192
// x 48 surface. The caller owns the result and must destroy it.
cairo_surface_t* Render(const ImageSpec& spec, int scale) {
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, spec.frameWidth * spec.frames * scale, spec.height * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    for (int frame = 0; frame < spec.frames; ++frame) {
        cairo_save(cr);
        // Each frame draws inside its own slot only, so nothing spills into the next one.
        cairo_rectangle(cr, frame * spec.frameWidth, 0, spec.frameWidth, spec.height);
        cairo_clip(cr);
        // Each draw call works from (0, 0) of its own slot, so frame code needs no offsets.
        cairo_translate(cr, frame * spec.frameWidth, 0);
        spec.draw(cr, frame);
        cairo_restore(cr);
    }
    // Cairo errors stick to the context, so one check after all frames catches a failure in any of
    // them; the status is read before the context is destroyed.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(spec.name + ": " + cairo_status_to_string(status));
    }
    // Flushed so callers reading the pixel data see every drawing.
    cairo_surface_flush(surface);
    return surface;
}

std::vector<unsigned char> PngBytes(cairo_surface_t* surface) {
    std::vector<unsigned char> bytes;
    // The writer callback appends each chunk libpng produces to bytes.
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<std::vector<unsigned char>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return bytes;
}

// Sets the shared folder that Glyph and Svg read from.
void SetSourceFolder(const std::filesystem::path& folder) {
    g_sources = folder;
}

} // namespace skin
