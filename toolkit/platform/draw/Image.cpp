// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/draw/Image.h"

#include "base/Log.h"
#include "toolkit/platform/draw/CairoHandles.h"
#include "toolkit/platform/draw/Color.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tessel {

namespace {

// A GIF can hold any number of frames; this keeps a hostile file from eating all memory.
constexpr int kMaxFrames = 4096;
// Browsers show delays below 20 ms as 100 ms; gdk-pixbuf already raises tiny delays, this only
// guards against a zero delay that would stall the frame walk.
constexpr int kMinDelayMs = 10;
// Hostile files are small: a GIF of a hundred bytes can claim a 16000 x 16000 screen, and each of
// thousands of frames is decoded at full size. These caps bound what one image may cost.
constexpr size_t kMaxFileBytes = size_t{32} << 20;
constexpr size_t kMaxDecodedBytes = size_t{64} << 20; // all frames together, 4 bytes a pixel

size_t DecodedBytes(int width, int height) {
    return size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4;
}

// The loader announces the size before it allocates anything; asking for a size of 0 x 0 then
// makes it fail the load instead of decoding.
void RefuseHugeSize(GdkPixbufLoader* loader, int width, int height, gpointer refused) {
    if (DecodedBytes(width, height) > kMaxDecodedBytes) {
        *static_cast<bool*>(refused) = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

// Copies a pixbuf (straight RGBA or RGB bytes) into a new premultiplied ARGB32 surface.
std::unique_ptr<Surface> SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
    if (!pixbuf || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
        return nullptr;
    }
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    auto surface = Surface::Create(width, height);
    if (!surface) {
        return nullptr;
    }
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    for (int y = 0; y < height; ++y) {
        const guchar* src = pixels + size_t(y) * stride;
        uint32_t* dst = surface->Row(y);
        for (int x = 0; x < width; ++x, src += channels) {
            dst[x] = Premultiply(MakeArgb(alpha ? src[3] : 0xFF, src[0], src[1], src[2]));
        }
    }
    surface->MarkDirty();
    return surface;
}

std::string ErrorText(GError* error) {
    return error && error->message ? error->message : "unknown error";
}

// The bytes of an image file; false (with a log line) when it cannot be read or is too large.
bool ReadImageFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        base::LogWarning("draw", "cannot open image " + path.string());
        return false;
    }
    std::error_code error;
    const auto fileSize = std::filesystem::file_size(path, error);
    if (error || fileSize > kMaxFileBytes) {
        base::LogWarning("draw", "image file too large or unreadable: " + path.string());
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

uint32_t LittleEndian(const unsigned char* p, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | p[i];
    }
    return value;
}

} // namespace

std::unique_ptr<Image> Image::Load(const std::filesystem::path& path) {
    std::vector<unsigned char> bytes;
    if (!ReadImageFile(path, bytes)) {
        return nullptr;
    }
    auto image = LoadFromMemory(bytes.data(), bytes.size());
    if (!image) {
        base::LogWarning("draw", "cannot decode image " + path.string());
    }
    return image;
}

std::unique_ptr<Image> Image::LoadFromMemory(const void* data, size_t size) {
    if (!data || size == 0) {
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        base::LogWarning("draw", "image data too large: " + std::to_string(size) + " bytes");
        return nullptr;
    }
    draw::PixbufLoaderPtr loader(gdk_pixbuf_loader_new());
    bool hugeSize = false;
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(RefuseHugeSize), &hugeSize);
    GError* rawError = nullptr;
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), static_cast<const guchar*>(data), size, &rawError);
    draw::GErrorPtr writeError(rawError);
    rawError = nullptr;
    // The loader must always be closed, even after a failed write.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), &rawError);
    draw::GErrorPtr closeError(rawError);
    if (hugeSize) {
        base::LogWarning("draw", "image refused: its size would take more than 64 MiB");
        return nullptr;
    }
    if (!written || !closed) {
        base::LogWarning("draw", "image decoding failed: " +
                                     ErrorText(writeError ? writeError.get() : closeError.get()));
        return nullptr;
    }
    GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader.get()); // owned by the loader
    if (!animation) {
        return nullptr;
    }

    std::unique_ptr<Image> image(new Image());
    if (gdk_pixbuf_animation_is_static_image(animation)) {
        auto frame = SurfaceFromPixbuf(gdk_pixbuf_animation_get_static_image(animation));
        if (!frame) {
            return nullptr;
        }
        image->m_frames.push_back(std::move(frame));
        image->m_delaysMs.push_back(0);
        return image;
    }

    // Walk the animation by its own clock: show a frame, move the clock on by its delay, and
    // stop at the last frame of the file (the iterator reports that as the frame "being loaded").
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal clock = {0, 0};
    draw::PixbufIterPtr iter(gdk_pixbuf_animation_get_iter(animation, &clock));
    size_t decoded = 0;
    while (int(image->m_frames.size()) < kMaxFrames) {
        GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter.get());
        if (pixbuf) {
            decoded += DecodedBytes(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
            if (decoded > kMaxDecodedBytes) {
                base::LogWarning("draw", "animation refused: its frames would take more than 64 MiB");
                return nullptr;
            }
        }
        auto frame = SurfaceFromPixbuf(pixbuf);
        if (!frame) {
            return nullptr;
        }
        const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter.get());
        image->m_frames.push_back(std::move(frame));
        image->m_delaysMs.push_back(std::max(delay, 0));
        if (delay < 0 || gdk_pixbuf_animation_iter_on_currently_loading_frame(iter.get())) {
            break;
        }
        g_time_val_add(&clock, glong(std::max(delay, kMinDelayMs)) * 1000);
        gdk_pixbuf_animation_iter_advance(iter.get(), &clock);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    return image;
}

std::vector<std::unique_ptr<Image>> Image::LoadIconSizes(const std::filesystem::path& path) {
    // An icon file: a 6-byte header (0, type 1, count), then one 16-byte entry per picture with
    // the size of its data at byte 8 and its offset at byte 12. Each picture is handed to the
    // decoder as an icon file of its own, so the decoder cannot pick one size for all.
    constexpr size_t kHeader = 6, kEntry = 16;
    std::vector<std::unique_ptr<Image>> images;
    std::vector<unsigned char> file;
    if (!ReadImageFile(path, file)) {
        return images;
    }
    if (file.size() < kHeader || LittleEndian(&file[0], 2) != 0 || LittleEndian(&file[2], 2) != 1) {
        base::LogWarning("draw", "not an icon file: " + path.string());
        return images;
    }
    const size_t count = LittleEndian(&file[4], 2);
    for (size_t i = 0; i < count && kHeader + (i + 1) * kEntry <= file.size(); ++i) {
        const unsigned char* entry = &file[kHeader + i * kEntry];
        const size_t size = LittleEndian(entry + 8, 4), offset = LittleEndian(entry + 12, 4);
        if (size == 0 || offset > file.size() || size > file.size() - offset) {
            continue;
        }
        std::vector<unsigned char> single = {0, 0, 1, 0, 1, 0};
        single.insert(single.end(), entry, entry + 12);
        const uint32_t dataOffset = kHeader + kEntry;
        for (int b = 0; b < 4; ++b) {
            single.push_back(uint8_t(dataOffset >> (8 * b)));
        }
        single.insert(single.end(), file.begin() + long(offset), file.begin() + long(offset + size));
        if (auto image = LoadFromMemory(single.data(), single.size())) {
            images.push_back(std::move(image));
        }
    }
    if (images.empty()) {
        base::LogWarning("draw", "cannot decode image " + path.string());
    }
    return images;
}

bool Image::Save(const Surface& surface, const std::filesystem::path& path, ImageFormat format) {
    const bool keepAlpha = format == ImageFormat::Png || format == ImageFormat::Ico;
    const int width = surface.PixelWidth(), height = surface.PixelHeight();
    draw::PixbufPtr pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, keepAlpha, 8, width, height));
    if (!pixbuf) {
        return false;
    }
    const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = surface.Row(y);
        guchar* dst = pixels + size_t(y) * stride;
        for (int x = 0; x < width; ++x, dst += channels) {
            const Argb c = Unpremultiply(src[x]);
            dst[0] = RedOf(c);
            dst[1] = GreenOf(c);
            dst[2] = BlueOf(c);
            if (keepAlpha) {
                dst[3] = AlphaOf(c);
            }
        }
    }
    const char* type = format == ImageFormat::Png    ? "png"
                       : format == ImageFormat::Bmp  ? "bmp"
                       : format == ImageFormat::Jpeg ? "jpeg"
                                                     : "ico";
    GError* rawError = nullptr;
    const bool saved = gdk_pixbuf_save(pixbuf.get(), path.c_str(), type, &rawError, nullptr);
    draw::GErrorPtr error(rawError);
    if (!saved) {
        base::LogWarning("draw", "cannot save image " + path.string() + ": " + ErrorText(error.get()));
    }
    return saved;
}

const Surface& Image::Frame(int index) const {
    return *m_frames[std::clamp(index, 0, FrameCount() - 1)];
}

bool Image::AttachHiDpi(std::unique_ptr<Image> twin) {
    if (!twin || twin->FrameCount() != FrameCount()) {
        return false;
    }
    for (int i = 0; i < FrameCount(); ++i) {
        if (twin->m_frames[i]->Width() != 2 * m_frames[i]->Width() ||
            twin->m_frames[i]->Height() != 2 * m_frames[i]->Height()) {
            return false;
        }
    }
    for (int i = 0; i < FrameCount(); ++i) {
        m_frames[i]->SetHiDpi(std::move(twin->m_frames[i]));
    }
    return true;
}

int Image::FrameDelayMs(int index) const {
    if (index < 0 || index >= FrameCount()) {
        return 0;
    }
    return m_delaysMs[index];
}

} // namespace tessel
