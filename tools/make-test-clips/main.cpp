// Writes the clips the tests turn upright into the folder given: each shows the same 96 × 64
// picture (its top quarter red on the left and blue on the right, the rest green) for one second,
// stored turned so that it must be turned clockwise by 0, 90, 180 or 270 degrees to be seen
// upright: turned-R.mov with a display matrix, turned-90-tag.mkv with the "rotate" tag of older
// files. Index first, silent, 10 frames a second.
//   zarv-make-test-clips DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "media/ClipWriter.h"

namespace {

constexpr int kWidth = 96, kHeight = 64;  // as shown

// The stored picture (the shown one turned back) into picture.
void draw(media::Bitmap& picture, int rotation) {
    const int w = picture.width, h = picture.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Where the stored pixel lands when the clip is shown turned clockwise.
            int sx = x, sy = y;
            if (rotation == 90) sx = h - 1 - y, sy = x;
            if (rotation == 180) sx = w - 1 - x, sy = h - 1 - y;
            if (rotation == 270) sx = y, sy = w - 1 - x;
            const bool top = sy < kHeight / 4, left = sx < kWidth / 2;
            uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = top && left ? 220 : 0;
            p[1] = top ? 0 : 200;
            p[2] = top && !left ? 220 : 0;
        }
}

bool write(const std::filesystem::path& file, int rotation, bool asTag) {
    media::ClipWriter::Options o;
    const bool sideways = rotation == 90 || rotation == 270;
    o.width = sideways ? kHeight : kWidth;
    o.height = sideways ? kWidth : kHeight;
    o.seconds = 1;
    o.rotation = rotation;
    o.rotationAsTag = asTag;
    o.tone = false;
    o.indexFirst = true;
    o.source = [rotation](int, double, media::Bitmap& picture) { draw(picture, rotation); };
    return media::ClipWriter::write(file, o);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarv-make-test-clips DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = true;
    for (int rotation : {0, 90, 180, 270}) ok &= write(dir / ("turned-" + std::to_string(rotation) + ".mov"), rotation, false);
    ok &= write(dir / "turned-90-tag.mkv", 90, true);
    if (!ok) std::fprintf(stderr, "zarv-make-test-clips: a clip could not be written\n");
    return ok ? 0 : 1;
}
