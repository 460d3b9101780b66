// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/ImageCache.h"

#include "base/Log.h"
#include "base/ProgramPaths.h"
#include "base/Utf.h"
#include "toolkit/core/MRender.h"

#include <algorithm>

namespace tessel {

namespace {

// Builds the entry for a decoded image. A frame count below 1 would divide by zero; such a
// picture is one frame.
std::unique_ptr<ImgResInfo> MakeEntry(std::unique_ptr<Image> image, int frames) {
    // A strip 120 pixels wide with 4 frames gives frameWidth 30. Integer division drops any
    // remainder, so a strip 121 wide also gives 30.
    auto entry = std::make_unique<ImgResInfo>();
    entry->frames = std::max(frames, 1);
    entry->frameWidth = image->Width() / entry->frames;
    entry->height = image->Height();
    entry->image = std::move(image);
    return entry;
}

// Attaches the twin of `file`, when there is one of the right size, to `image`.
void AttachTwin(Image& image, const std::filesystem::path& file) {
    const auto twinFile = ImageCache::HiDpiPath(file);
    std::error_code error;
    // A missing twin is normal and not logged; an error while checking counts as missing.
    if (!std::filesystem::exists(twinFile, error)) {
        return;
    }
    // A twin that loads but does not fit is logged, and the image stays at single resolution.
    if (!image.AttachHiDpi(MRender::LoadImageFromFile(twinFile))) {
        base::LogWarning("toolkit", "ignored " + twinFile.string() + ": not twice the size of its image");
    }
}

} // namespace

ImageCache::ImageCache(std::filesystem::path imagesFolder) : m_folder(std::move(imagesFolder)) {}

std::filesystem::path ImageCache::ImagesFolder() {
    return base::ProgramDataDir() / "images";
}

// Splits on both slash kinds and rebuilds from the parts, so "a//./b.png" becomes a/b.png. Any
// ".." part is refused, and so is a name with no part left, such as "/" or ".". The result is
// always relative, because a leading separator yields only an empty part.
std::optional<std::filesystem::path> ImageCache::NormalizeImageName(const std::u16string& name) {
    std::filesystem::path relative;
    size_t begin = 0;
    // The <= bound lets the last part, which has no separator after it, be handled with end equal
    // to the size.
    while (begin <= name.size()) {
        const size_t end = std::min(name.find_first_of(u"\\/", begin), name.size());
        // Empty parts come from leading or repeated separators and name nothing.
        if (end > begin) {
            const std::string part = base::ToUtf8(name.substr(begin, end - begin));
            if (part == "..") {
                return std::nullopt;
            }
            if (part != ".") {
                relative /= part;
            }
        }
        begin = end + 1;
    }
    if (relative.empty()) {
        return std::nullopt;
    }
    return relative;
}

std::optional<std::filesystem::path> ImageCache::ResolveImagePath(const std::filesystem::path& folder,
                                                                  const std::u16string& name) {
    const auto relative = NormalizeImageName(name);
    if (!relative) {
        return std::nullopt;
    }
    return folder / *relative;
}

std::filesystem::path ImageCache::HiDpiPath(const std::filesystem::path& file) {
    std::filesystem::path twin = file;
    twin.replace_filename(file.stem().string() + "@2x" + file.extension().string());
    return twin;
}

std::unique_ptr<Image> ImageCache::LoadSkinImage(const std::filesystem::path& file, int scale) {
    auto image = MRender::LoadImageFromFile(file);
    if (image && scale >= 2) {
        AttachTwin(*image, file);
    }
    return image;
}

void ImageCache::SetScale(int scale) {
    std::lock_guard guard(m_lock);
    // Twins are attached only when the scale moves from below 2 to 2 or more. Going back down
    // keeps the twins already attached.
    const bool rising = m_scale < 2 && scale >= 2;
    m_scale = scale;
    if (!rising) {
        return;
    }
    // Controls hold on to the cached surfaces, so the twins are attached to them in place.
    for (auto& [relative, entry] : m_files) {
        // Images that already have a twin are skipped, so a later rise does not load them again.
        if (!entry->image->HasHiDpi()) {
            AttachTwin(*entry->image, m_folder / relative);
        }
    }
}

const ImgResInfo* ImageCache::AddImgResInfo(const std::u16string& fileName, int frames) {
    std::lock_guard guard(m_lock);
    // Normalising first makes different spellings of one file share one entry. That entry keeps
    // the fileName and frame count of the first request.
    const auto relative = NormalizeImageName(fileName);
    if (!relative) {
        base::LogWarning("toolkit",
                         "refused image name outside the images folder: " + base::ToUtf8(fileName));
        return nullptr;
    }
    if (auto found = m_files.find(*relative); found != m_files.end()) {
        return found->second.get();
    }
    // The drawing layer logs why a file could not be decoded.
    auto image = LoadSkinImage(m_folder / *relative, m_scale);
    // A failed load is not cached, so the next request tries the file again.
    if (!image) {
        return nullptr;
    }
    auto entry = MakeEntry(std::move(image), frames);
    entry->fileName = fileName;
    return m_files.emplace(*relative, std::move(entry)).first->second.get();
}

const ImgResInfo* ImageCache::AddImgResInfo(int resourceId, const std::u16string& resourceType, int frames,
                                            bool fromProgram) {
    std::lock_guard guard(m_lock);
    // Program and library resources have separate maps, because the same id can name different
    // images in the two modules.
    if (fromProgram) {
        return AddResource(m_programResources, resourceId, resourceType, frames, ResourceModule::Program);
    }
    return AddResource(m_libraryResources, resourceId, resourceType, frames, ResourceModule::Library);
}

const ImgResInfo* ImageCache::AddResource(Entries& entries, int resourceId,
                                          const std::u16string& resourceType, int frames,
                                          ResourceModule module) {
    // An id keeps the frame count of its first request; later counts are ignored.
    if (auto found = entries.find(resourceId); found != entries.end()) {
        return found->second.get();
    }
    auto image = MRender::LoadImageFromIDResource(resourceId, resourceType, module);
    if (!image) {
        base::LogWarning("toolkit", "cannot load image resource " + std::to_string(resourceId));
        return nullptr;
    }
    auto entry = MakeEntry(std::move(image), frames);
    entry->resourceId = resourceId;
    return entries.emplace(resourceId, std::move(entry)).first->second.get();
}

void ImageCache::ClearImgResInfo() {
    std::lock_guard guard(m_lock);
    // Destroys every entry, so ImgResInfo pointers returned earlier become invalid.
    m_files.clear();
    m_programResources.clear();
    m_libraryResources.clear();
}

} // namespace tessel
