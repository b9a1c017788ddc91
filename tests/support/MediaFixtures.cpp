/*
 * Builds pictures and clips whose colours show which way up they are, so a test can tell a correct
 * turn from a wrong one by sampling a few pixels. The still path paints an upright image, remaps
 * it pixel by pixel into the stored layout, encodes it and splices in a hand-built EXIF segment.
 * The clip path hands a per-pixel painter to the clip writer, working the other way round: from a
 * stored pixel to where it is shown. The colour check allows for what lossy encoding changes.
 */
#include "MediaFixtures.h"

#include <cstdlib>

#include "media/ClipWriter.h"

namespace zarv::test {

ui::ImagePtr quadrantPhoto(int width, int height) {
    auto image = std::make_shared<ui::Image>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer halves give an odd middle column or row to the right or bottom: at width 5,
            // columns 0 and 1 are left, 2 to 4 right.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            ui::Image::Pixel p{255, 255, 255, 255};
            if (!right && !bottom) p = {255, 0, 0, 255};
            else if (right && !bottom) p = {0, 255, 0, 255};
            else if (!right && bottom) p = {0, 0, 255, 255};
            image->setPixel(x, y, p);
        }
    }
    return image;
}

std::string jpegPhoto(int width, int height, int exifOrientation) {
    auto up = quadrantPhoto(width, height);
    const int W = width, H = height;
    // Orientations 5 to 8 swap the axes, so a 40 × 20 photo with orientation 6 is stored as 20 ×
    // 40.
    const bool turned = exifOrientation >= 5 && exifOrientation <= 8;
    const int sw = turned ? H : W, sh = turned ? W : H;
    ui::Image stored(sw, sh);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            int ux = x, uy = y;
            // Each case finds the upright pixel for stored (x, y). For 40 × 20 and orientation 6,
            // stored (0, 0) takes upright (39, 0), the green corner.
            switch (exifOrientation) {
                case 2: ux = W - 1 - x; break;                   // mirrored left to right
                case 3: ux = W - 1 - x; uy = H - 1 - y; break;   // upside down
                case 4: uy = H - 1 - y; break;                   // mirrored top to bottom
                case 5: ux = y; uy = x; break;                   // transposed
                case 6: ux = W - 1 - y; uy = x; break;           // stored turned a quarter anticlockwise
                case 7: ux = W - 1 - y; uy = H - 1 - x; break;   // transversed
                case 8: ux = y; uy = H - 1 - x; break;           // stored turned a quarter clockwise
                default: break;
            }
            stored.setPixel(x, y, up->pixel(ux, uy));
        }
    }
    std::string jpeg = stored.jpegData(0.9);
    if (exifOrientation == 0) return jpeg;
    // APP1 "Exif": a big-endian TIFF header and one directory with the orientation entry.
    std::string tiff("MM\0\x2A\0\0\0\x08", 8);
    // The explicit lengths keep the zero bytes; a bare literal would end at the first one.
    tiff += std::string("\0\x01", 2);                                          // one entry
    tiff += std::string("\x01\x12\0\x03\0\0\0\x01", 8);                        // 0x0112, SHORT, count 1
    // A SHORT sits at the front of the four-byte value field, so orientation 6 becomes 00 06 00
    // 00.
    tiff += std::string(1, '\0') + std::string(1, static_cast<char>(exifOrientation)) + std::string(2, '\0');
    tiff += std::string(4, '\0');                                              // no next directory
    std::string body = std::string("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes but not the marker: 6 + 26 + 2 = 34.
    const size_t length = body.size() + 2;
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += body;
    // The segment goes straight after the two-byte start-of-image marker, ahead of the encoder's
    // own segments.
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

bool writeClip(const std::filesystem::path& file, int width, int height, double seconds, int rotation) {
    return media::ClipWriter::write(file, width, height, seconds, rotation);
}

bool writeClip(const std::filesystem::path& file, const ClipSpec& spec) {
    media::ClipWriter::Options options;
    options.width = spec.width;
    options.height = spec.height;
    options.seconds = spec.seconds;
    options.framesPerSecond = spec.framesPerSecond;
    options.rotation = spec.rotation;
    options.tone = spec.tone;
    // The painter holds its own copy of spec and ignores frame number and time, so each frame is
    // the same.
    options.source = [spec](int, double, media::Bitmap& picture) {
        const int w = picture.width, h = picture.height;
        const bool sideways = spec.rotation == 90 || spec.rotation == 270;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ui::Image::Pixel c = spec.colour;
                if (spec.quadrants) {
                    // Where the stored pixel lands when the clip is shown turned clockwise.
                    int sx = x, sy = y, sw = w, sh = h;
                    // For a 64 × 32 picture turned 90, stored (0, 31) is shown at (0, 0), hence
                    // red.
                    if (spec.rotation == 90) sx = h - 1 - y, sy = x;
                    if (spec.rotation == 180) sx = w - 1 - x, sy = h - 1 - y;
                    if (spec.rotation == 270) sx = y, sy = w - 1 - x;
                    if (sideways) sw = h, sh = w;
                    const bool top = sy < sh / 4, left = sx < sw / 2;
                    c = !top ? ui::Image::Pixel{0, 200, 0, 255} : left ? ui::Image::Pixel{220, 0, 0, 255} : ui::Image::Pixel{0, 0, 220, 255};
                }
                uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * w + x) * 4];
                // Alpha is forced opaque, whatever spec.colour holds.
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
            }
    };
    return media::ClipWriter::write(file, options);
}

// Alpha is not compared, and the limit is inclusive: at tolerance 48, 207 matches 255 but 206 does
// not.
bool near(ui::Image::Pixel a, ui::Image::Pixel e, int tolerance) {
    return std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance;
}

}  // namespace zarv::test
