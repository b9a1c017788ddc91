// zarv-album-maker OUT PICTURE...: the photo library that zarv-sim seeds a new device with. Each
// PICTURE, in the order given, becomes a JPEG photo in OUT (the first stored turned, as a camera
// held sideways writes it, with EXIF orientation 6), camera.jpg is what the camera takes, and two
// clips are drawn: a latte on a café table (12 s) and a window sill through an afternoon (130 s).

#include <filesystem>
#include <iostream>
#include <vector>

#include "foundation/Files.h"
#include "Scenes.h"
#include "media/JpegCodec.h"
#include "ui/Image.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: zarv-album-maker OUT PICTURE...\n";
        return 2;
    }
    const fs::path out = argv[1];
    if (!fnd::Files::ensureDirectory(out)) return 1;
    const std::vector<fs::path> files(argv + 2, argv + argc);
    int n = 0;
    for (const auto& file : files) {
        auto picture = ui::Image::fromFile(file);
        if (!picture) continue;
        ++n;
        std::string jpeg;
        if (n == 1) {
            // Stored a quarter turn anticlockwise; orientation 6 shows it upright.
            const int w = picture->pixelWidth(), h = picture->pixelHeight();
            ui::Image stored(h, w);
            for (int y = 0; y < w; ++y)
                for (int x = 0; x < h; ++x) stored.setPixel(x, y, picture->pixel(w - 1 - y, x));
            jpeg = media::JpegCodec::withExifOrientation(stored.jpegData(0.9), 6);
        } else {
            jpeg = picture->jpegData(0.9);
        }
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", n);
        if (!fnd::Files::writeFileAtomically(out / name, jpeg)) return 1;
        if (n == 2 && !fnd::Files::writeFileAtomically(out / "camera.jpg", jpeg)) return 1;
    }
    const demoscene::Scene* latte = demoscene::scene("latte-table");
    const demoscene::Scene* sill = demoscene::scene("window-sill");
    if (!latte || !sill || !demoscene::writeClip(*latte, out / "VID_0001.MOV", false, 0) ||
        !demoscene::writeClip(*sill, out / "VID_0002.MOV", false, 0)) {
        std::cerr << "zarv-album-maker: cannot write the clips\n";
        return 1;
    }
    return 0;
}
