// Writes the demo clips under DATA/video/ and their covers under DATA/pic/video/: moving colour
// bands and a clock face whose hand goes round once a clip, with the clip's seconds in figures.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "media/ClipWriter.h"

namespace {

struct Clip {
    const char* name;
    int width, height;
    double seconds;
    double hue;  // 0…1, the first band's colour
};

void hsv(double h, double& r, double& g, double& b) {
    h = std::fmod(h, 1.0) * 6;
    const double x = 1 - std::fabs(std::fmod(h, 2.0) - 1);
    const int i = static_cast<int>(h);
    const double rgb[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    r = 0.25 + 0.6 * rgb[i][0];
    g = 0.25 + 0.6 * rgb[i][1];
    b = 0.25 + 0.6 * rgb[i][2];
}

// Draws the frame at t seconds into a cairo surface of the clip's size.
void draw(cairo_t* cr, const Clip& clip, double t) {
    const double w = clip.width, h = clip.height;
    const int bands = 6;
    for (int k = 0; k <= bands; ++k) {  // one more band fills the gap the shift leaves
        double r, g, b;
        hsv(clip.hue + k / static_cast<double>(bands) + t / clip.seconds * 0.25, r, g, b);
        cairo_set_source_rgb(cr, r, g, b);
        const double bandWidth = w / bands;
        const double shift = std::fmod(t * bandWidth, bandWidth);
        cairo_rectangle(cr, k * bandWidth - shift, 0, bandWidth + 1, h);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, std::fmod(clip.hue + 0.75, 1.0) * 0.8 + 0.1, 0.3, 0.6);
    cairo_rectangle(cr, w - std::fmod(t * 60, w + 40), h * 0.78, 40, h * 0.12);
    cairo_fill(cr);

    // The clock: a white face, twelve ticks and a hand.
    const double cx = w / 2, cy = h / 2, radius = h * 0.3;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_line_width(cr, 2);
    for (int k = 0; k < 12; ++k) {
        const double a = k * M_PI / 6;
        cairo_move_to(cr, cx + std::sin(a) * radius * 0.8, cy - std::cos(a) * radius * 0.8);
        cairo_line_to(cr, cx + std::sin(a) * radius * 0.95, cy - std::cos(a) * radius * 0.95);
    }
    cairo_stroke(cr);
    const double a = 2 * M_PI * t / clip.seconds;
    cairo_set_source_rgb(cr, 0.93, 0.31, 0.09);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::sin(a) * radius * 0.75, cy - std::cos(a) * radius * 0.75);
    cairo_stroke(cr);

    char text[16];
    std::snprintf(text, sizeof text, "0:%02d.%d", static_cast<int>(t), static_cast<int>(t * 10) % 10);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h * 0.09);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, cy + radius * 0.55);
    cairo_show_text(cr, text);
}

// Renders a frame to straight RGBA.
void render(const Clip& clip, double t, media::Bitmap& picture) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, clip.width, clip.height);
    cairo_t* cr = cairo_create(surface);
    draw(cr, clip, t);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < clip.height; ++y)
        for (int x = 0; x < clip.width; ++x) {
            const auto* p = reinterpret_cast<const uint32_t*>(data + y * stride) + x;
            uint8_t* out = &picture.rgba[(static_cast<size_t>(y) * clip.width + x) * 4];
            out[0] = static_cast<uint8_t>(*p >> 16);
            out[1] = static_cast<uint8_t>(*p >> 8);
            out[2] = static_cast<uint8_t>(*p);
            out[3] = 255;
        }
    cairo_surface_destroy(surface);
}

bool writeCover(const Clip& clip, const std::filesystem::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, clip.width, clip.height);
    cairo_t* cr = cairo_create(surface);
    draw(cr, clip, 0);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path data = argv[1];
    std::filesystem::create_directories(data / "video");
    std::filesystem::create_directories(data / "pic" / "video");
    const std::vector<Clip> clips = {
        {"v1", 320, 180, 6, 0.05},
        {"v2", 240, 240, 5, 0.55},
        {"v3", 320, 180, 4, 0.3},
    };
    for (const auto& clip : clips) {
        media::ClipWriter::Options options;
        options.width = clip.width;
        options.height = clip.height;
        options.seconds = clip.seconds;
        options.framesPerSecond = 10;
        options.tone = false;
        options.indexFirst = true;
        options.bitRate = 200000;
        options.source = [&clip](int, double t, media::Bitmap& picture) { render(clip, t, picture); };
        const auto file = data / "video" / (std::string(clip.name) + ".mov");
        if (!media::ClipWriter::write(file, options) || !writeCover(clip, data / "pic" / "video" / (std::string(clip.name) + ".png"))) {
            std::fprintf(stderr, "could not write %s\n", clip.name);
            return 1;
        }
        std::printf("%s: %ju bytes\n", file.c_str(), static_cast<uintmax_t>(std::filesystem::file_size(file)));
    }
    return 0;
}
