// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

// The skin generator's drawing kit. Every image is drawn by a function in the image's own pixel
// units (1x); the generator runs it once on a surface of that size and once, scaled by two, on a
// surface of twice the size, so both files come from the same shapes and stay sharp. Lines meant
// to be crisp sit on whole pixels at 1x (edges on integers, 1 px strokes on half pixels), which
// keeps them on whole pixels at 2x too.
namespace skin {

inline constexpr double kPi = std::numbers::pi;

/// A straight (not premultiplied) colour with components 0..1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    /// The same colour with another opacity.
    Rgba WithAlpha(double alpha) const { return {r, g, b, alpha}; }
    /// `t` of the way from this colour to `other` (opacities too).
    Rgba Mix(const Rgba& other, double t) const;
};

/// A colour written 0xRRGGBB, with an opacity.
Rgba Hex(uint32_t rgb, double alpha = 1.0);

void SetColor(cairo_t* cr, const Rgba& c);
/// Adds a rounded rectangle to the path; the radius is cut to half the shorter side.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
/// Fills a rounded rectangle.
void FillRoundRect(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& c);
/// Fills a rounded rectangle with a vertical gradient from `top` to `bottom`.
void FillRoundRectGradient(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& top,
                           const Rgba& bottom);
/// Strokes a rounded rectangle whose outline runs `width` / 2 inside the box, so a 1 px line
/// lies exactly on the box's outer pixels.
void StrokeRoundRect(cairo_t* cr, double x, double y, double w, double h, double r, double width,
                     const Rgba& c);

/// Draws the glyph `src/glyphs/<name>.svg` (drawn in black on a 20 x 20 grid) in colour `c`, scaled
/// to `size` x `size` with its top-left corner at (x, y).
void Glyph(cairo_t* cr, const std::string& name, double x, double y, double size, const Rgba& c);
/// The same for a glyph drawn on a w x h grid.
void Glyph(cairo_t* cr, const std::string& name, double x, double y, double w, double h, const Rgba& c);
/// Draws the SVG file `src/<name>.svg` into the box, with every occurrence of a colour text in
/// `recolor` (pairs: from, to) replaced first.
void Svg(cairo_t* cr, const std::string& name, double x, double y, double w, double h,
         const std::vector<std::pair<std::string, std::string>>& recolor = {});

/// Paints the box (0, 0, w, h) pixel by pixel: `color` is asked for the colour at each device
/// pixel's centre, in user units, so a picture computed this way is exact at any scale.
void PaintPixels(cairo_t* cr, int w, int h, const std::function<Rgba(double x, double y)>& color);

/// Draws one frame of an image; `frame` counts from 0 and the context is translated to it.
using DrawFrame = std::function<void(cairo_t* cr, int frame)>;

/// One image of the skin: a file name inside the images folder and its size at 1x.
struct ImageSpec {
    std::string name;
    int frameWidth = 0;
    int height = 0;
    int frames = 1;
    DrawFrame draw;
};

/// Every image, in the order the families register them.
class Skin {
public:
    /// Registers a still image (frames side by side, each `frameWidth` wide).
    void Add(std::string name, int frameWidth, int height, int frames, DrawFrame draw);
    /// The same for a single frame.
    void Add(std::string name, int width, int height, std::function<void(cairo_t*)> draw);

    const std::vector<ImageSpec>& Images() const { return m_images; }

private:
    std::vector<ImageSpec> m_images;
};

/// Draws `spec` at `scale` (1 or 2) onto a new surface the caller owns.
cairo_surface_t* Render(const ImageSpec& spec, int scale);
/// Writes a surface as PNG bytes.
std::vector<unsigned char> PngBytes(cairo_surface_t* surface);

/// The folder of the SVG sources; set once by main.
void SetSourceFolder(const std::filesystem::path& folder);

// The families; each registers its images.
void AddFrameImages(Skin& skin);
void AddButtonImages(Skin& skin);
void AddFieldImages(Skin& skin);
void AddPanelImages(Skin& skin);
void AddControlImages(Skin& skin);
void AddKeyboardImage(Skin& skin);
void AddLoadingImages(Skin& skin);

/// Writes the loading animation (GIF) files; false when one cannot be written.
bool WriteLoadingAnimation(const std::filesystem::path& imagesFolder);
/// Renders the program icon to the hicolor sizes under `iconsFolder` and Quillon.ico into the
/// images folder; false when a file cannot be written.
bool WriteProgramIcons(const std::filesystem::path& imagesFolder, const std::filesystem::path& iconsFolder);

} // namespace skin
