// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProfileFiles.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Utf.h"
#include "io/ProfileFile.h"
#include "model/LanguageTables.h"
#include "store/ProfileStore.h"
#include "toolkit/platform/Window.h"

#include <filesystem>

namespace ui {

using namespace tessel;

namespace {

constexpr int kTextExportTitle = 131;
constexpr int kTextExportFailed = 97;
constexpr int kTextImportFailed = 98;
constexpr int kTextImportCaption = 18;
constexpr int kTextExportCaption = 19;
// This is the limit for the whole file name, suffix included.
constexpr size_t kMaxFileNameBytes = 255;

// The length of the longest prefix of a UTF-8 text that fits `bytes`, never inside a character.
size_t Utf8Prefix(const std::string& text, size_t bytes) {
    // A text already short enough is kept whole. Otherwise the cut starts at `bytes` and moves
    // back while the byte there is a UTF-8 continuation byte (10xxxxxx). For "é" (two bytes) with
    // bytes 1, text[1] is a continuation byte, so the prefix length becomes 0.
    if (text.size() <= bytes) {
        return text.size();
    }
    size_t length = bytes;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return length;
}

// The Documents folder, where the chooser starts: the data folder's parent.
std::u16string DocumentsFolder(const host::MainWindowHost& host) {
    // Trailing slashes are stripped first so that the last slash found separates the data folder
    // from its parent: "/a/b/data/" gives "/a/b". A folder with no slash gives an empty start
    // folder, and so does one whose only slash is its first character.
    std::u16string folder = host.GetDataFolder();
    while (!folder.empty() && folder.back() == u'/') {
        folder.pop_back();
    }
    const size_t slash = folder.find_last_of(u'/');
    return slash == std::u16string::npos ? std::u16string() : folder.substr(0, slash);
}

} // namespace

std::string ExportFileName(std::u16string_view name, uint64_t tick) {
    std::u16string safe(name);
    for (char16_t& c : safe) {
        // Slashes, control characters below 0x20 and DEL each become one underscore, so the name
        // keeps its length in characters.
        if (c == u'/' || c < 0x20 || c == 0x7F) {
            c = u'_';
        }
    }
    // An empty name, "." or ".." gets a leading underscore, so "" becomes "_" and ".." becomes
    // "_..".
    if (safe.empty() || safe == u"." || safe == u"..") {
        safe = u"_" + safe;
    }
    const std::string suffix = "-" + std::to_string(tick) + ".xml";
    std::string stem = base::ToUtf8(safe);
    // The stem gets what the suffix leaves of the 255 bytes. With tick 42 the suffix "-42.xml"
    // takes 7 bytes, so the stem is cut to at most 248.
    stem.resize(Utf8Prefix(stem, kMaxFileNameBytes - suffix.size()));
    return stem + suffix;
}

bool ExportProfileFile(host::MainWindowHost& host, int profileId, const std::u16string& displayedName) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::ChooseFolder;
    request.owner = host.GetOwnerWindow();
    request.title = model::GetText(kTextExportTitle);
    request.initialFolder = DocumentsFolder(host);
    std::u16string folder;
    // A cancel or an empty folder returns false with no message; only a failed write is told
    // below.
    if (!ShowFileDialog(request, folder) || folder.empty()) {
        return false;
    }
    const std::filesystem::path path = std::filesystem::path(base::ToUtf8(folder)) /
                                       ExportFileName(displayedName, base::Clock::System().NowMs());
    if (io::WriteProfileFile(host.GetStore(), profileId, displayedName, path)) {
        base::LogInfo("profiles", "exported to " + path.string());
        return true;
    }
    base::LogWarning("profiles", "export to " + path.string() + " failed");
    host.ShowMessageBox(model::GetText(kTextExportFailed), model::GetText(kTextExportCaption),
                        host::MessageBoxKind::Ok);
    return false;
}

int ImportProfileFile(host::MainWindowHost& host, std::u16string& name) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::OpenFile;
    request.owner = host.GetOwnerWindow();
    request.title = model::GetText(kTextImportCaption);
    request.initialFolder = DocumentsFolder(host);
    // The open dialog offers only .xml files.
    request.filters.push_back({u"KeyMacroInfo (*.xml)", {u"*.xml"}});
    std::u16string file;
    if (!ShowFileDialog(request, file) || file.empty()) {
        return 0;
    }
    const int id = io::ReadProfileFile(host.GetStore(), std::filesystem::path(base::ToUtf8(file)), name);
    // A positive id means the read succeeded. This function logs and warns, but it sends no page
    // refresh.
    if (id > 0) {
        base::LogInfo("profiles", "imported profile " + std::to_string(id) + " from " + base::ToUtf8(file));
        return id;
    }
    base::LogWarning("profiles", "import of " + base::ToUtf8(file) + " failed");
    host.ShowMessageBox(model::GetText(kTextImportFailed), model::GetText(kTextImportCaption),
                        host::MessageBoxKind::Ok);
    return 0;
}

} // namespace ui
