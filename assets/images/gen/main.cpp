// SPDX-License-Identifier: GPL-3.0-or-later
// skin_render SOURCES IMAGES ICONS: draws every image of the skin at 1x and 2x into the IMAGES
// folder (name.png and name@2x.png), the loading animation, and the program icon at the hicolor
// sizes under ICONS. SOURCES is assets/images/src, the SVG drawings the images are made from.
#include "assets/images/gen/Skin.h"

#include <cstdio>
#include <exception>
#include <fstream>

namespace {

bool WriteFile(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::filesystem::path TwinName(const std::filesystem::path& file) {
    std::filesystem::path twin = file;
    twin.replace_filename(file.stem().string() + "@2x" + file.extension().string());
    return twin;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCES IMAGES ICONS\n", argv[0]);
        return 2;
    }
    const std::filesystem::path images = argv[2], icons = argv[3];
    try {
        skin::SetSourceFolder(argv[1]);
        skin::Skin skin;
        skin::AddFrameImages(skin);
        skin::AddButtonImages(skin);
        skin::AddFieldImages(skin);
        skin::AddPanelImages(skin);
        skin::AddControlImages(skin);
        skin::AddKeyboardImage(skin);
        skin::AddLoadingImages(skin);
        for (const auto& spec : skin.Images()) {
            for (int scale : {1, 2}) {
                cairo_surface_t* surface = skin::Render(spec, scale);
                const auto file = images / spec.name;
                const bool written = WriteFile(scale == 1 ? file : TwinName(file), skin::PngBytes(surface));
                cairo_surface_destroy(surface);
                if (!written) {
                    std::fprintf(stderr, "skin_render: cannot write %s\n", file.c_str());
                    return 1;
                }
            }
        }
        if (!skin::WriteLoadingAnimation(images) || !skin::WriteProgramIcons(images, icons)) {
            std::fprintf(stderr, "skin_render: cannot write the animation or the icons\n");
            return 1;
        }
        std::printf("skin_render: %zu images at 1x and 2x\n", skin.Images().size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skin_render: %s\n", e.what());
        return 1;
    }
    return 0;
}
