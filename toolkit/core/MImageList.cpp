// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/MImageList.h"

#include "toolkit/core/ImageCache.h"

#include <algorithm>

namespace tessel {

namespace {

// Builds the whole entry before the list is touched. The frame width comes from integer division,
// so a 100-pixel-wide picture with 3 frames gives frames of 33 pixels and its last pixel column is
// never drawn. A picture that did not load keeps width and height at 0, which DrawItemIcon checks.
std::unique_ptr<_M_IAMGELIST> MakeEntry(const std::filesystem::path& path, int id, int frames) {
    auto entry = std::make_unique<_M_IAMGELIST>();
    // Icons are small, so their twins are always loaded: the list does not know its window.
    entry->image = ImageCache::LoadSkinImage(path, 2);
    entry->id = id;
    // A negative count also becomes one frame.
    entry->frames = std::max(frames, 1); // no frames would divide by zero; it is one frame
    entry->path = path;
    if (entry->image) {
        entry->frameWidth = entry->image->Width() / entry->frames;
        entry->height = entry->image->Height();
    }
    return entry;
}

} // namespace

int MImageList::AddImage(const std::filesystem::path& path, int id, int frames) {
    return InsertImage(-1, path, id, frames);
}

int MImageList::InsertImage(int index, const std::filesystem::path& path, int id, int frames) {
    if (path.empty()) {
        return -1;
    }
    // Decode outside the lock: a slow file must not hold up drawing on another thread.
    auto entry = MakeEntry(path, id, frames);
    std::lock_guard guard(m_lock);
    // -1 is resolved under the lock, so two threads appending at once get distinct indexes.
    if (index == -1) {
        index = int(m_images.size());
    }
    // An index equal to the count appends. When the index is rejected, the entry decoded above is
    // simply dropped.
    if (index < 0 || index > int(m_images.size())) {
        return -1;
    }
    // Later icons move up one index, but their entries stay where they are in memory, so pointers
    // handed out earlier still point at the same entries.
    m_images.insert(m_images.begin() + index, std::move(entry));
    return index;
}

void MImageList::DrawItemIcon(Graphics& g, const IntRect& rect, int index) {
    DrawItemIcon(g, rect, index, 0);
}

void MImageList::DrawItemIcon(Graphics& g, const IntRect& rect, int index, int frame) {
    std::lock_guard guard(m_lock);
    if (index < 0 || index >= int(m_images.size())) {
        return;
    }
    const auto& entry = *m_images[index];
    if (!entry.image || entry.frameWidth <= 0) {
        return;
    }
    // Frames are numbered from 0, so the last one is frames - 1.
    const int shown = std::clamp(frame, 0, entry.frames - 1);
    // A 40-wide rect with 16-wide frames puts the icon 12 pixels in. A frame larger than the rect
    // gives a negative offset and overhangs by the same amount on both sides.
    const int x = rect.x + (rect.width - entry.frameWidth) / 2;
    const int y = rect.y + (rect.height - entry.height) / 2;
    // Frame 5 of a 3-frame icon is clamped to 2, so the source slice starts at 2 * frameWidth.
    g.DrawImage(entry.image->Frame(0), {shown * entry.frameWidth, 0, entry.frameWidth, entry.height},
                RectF(x, y, entry.frameWidth, entry.height));
}

const _M_IAMGELIST* MImageList::GetItemImageData(int index) {
    std::lock_guard guard(m_lock);
    // The pointer is returned after the lock is released and stays owned by the list.
    return index >= 0 && index < int(m_images.size()) ? m_images[index].get() : nullptr;
}

const _M_IAMGELIST* MImageList::GetImageDataByID(int id) {
    std::lock_guard guard(m_lock);
    // Entries are searched in index order, so with duplicate ids the lowest index wins.
    const auto found =
        std::find_if(m_images.begin(), m_images.end(), [id](const auto& e) { return e->id == id; });
    return found == m_images.end() ? nullptr : found->get();
}

std::filesystem::path MImageList::GetImagePath(int index) {
    const auto* entry = GetItemImageData(index);
    return entry ? entry->path : std::filesystem::path();
}

std::filesystem::path MImageList::GetImagePathByID(int id) {
    const auto* entry = GetImageDataByID(id);
    return entry ? entry->path : std::filesystem::path();
}

int MImageList::GetImageCount() {
    std::lock_guard guard(m_lock);
    return int(m_images.size());
}

void MImageList::DelAllImages() {
    std::lock_guard guard(m_lock);
    // Destroys every entry, so pointers from GetItemImageData or GetImageDataByID no longer refer
    // to anything.
    m_images.clear();
}

void MImageList::SetDrawImgSize(int width, int height) {
    std::lock_guard guard(m_lock);
    m_drawSize = {width, height};
}

IntSize MImageList::GetIconSize() {
    std::lock_guard guard(m_lock);
    return m_drawSize;
}

} // namespace tessel
