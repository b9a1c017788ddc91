// Writes the first-run movie and the still picture it ends on into the bundle folder given:
//   zarv-make-intro-movie BUNDLE-FOLDER
//
// "Zarv开机动画.mov" (four seconds of H.264 at 750 × 1334, 25 frames a second, with an AAC chime)
// starts where the launch picture leaves off: the white tile on the orange gradient. The tile
// moves up while an orange Z is drawn into it, a ring pulses out, the name and a line
// about the app rise in, and the invitation to tap appears at the bottom. The last second holds
// still, and "视频结束@2x.png" is that last frame, so the still shown behind the movie's end is
// the picture the movie ends on.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "media/CairoDrawing.h"
#include "media/ClipWriter.h"

namespace {

constexpr int kWidth = 750;
constexpr int kHeight = 1334;
constexpr int kFramesPerSecond = 25;
constexpr double kSeconds = 4.0;

struct Rgb {
    double r, g, b;
};
// The launch picture's gradient, top to bottom, and the app's orange.
constexpr Rgb kTop{237 / 255.0, 78 / 255.0, 23 / 255.0};
constexpr Rgb kBottom{40 / 255.0, 20 / 255.0, 20 / 255.0};
constexpr Rgb kOrange{237 / 255.0, 78 / 255.0, 23 / 255.0};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// How far t has come from `from` to `to`, eased out (0 before, 1 after).
double progress(double t, double from, double to) {
    const double p = clamp01((t - from) / (to - from));
    return 1 - (1 - p) * (1 - p) * (1 - p);
}
double mix(double a, double b, double k) { return a + (b - a) * k; }

void roundedSquare(cairo_t* cr, double cx, double cy, double side, double radius) {
    media::drawing::roundedRect(cr, cx - side / 2, cy - side / 2, side, side, radius);
}

// A line of text centred on cx with its top at y, in the app's CJK face at size pixels.
void text(cairo_t* cr, const char* line, double size, bool bold, double cx, double y, double alpha) {
    if (alpha <= 0) return;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("WenQuanYi Micro Hei");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, line, -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_move_to(cr, cx - width / 2.0, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

// The frame at t seconds.
void draw(cairo_t* cr, double t) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(gradient, 0, kTop.r, kTop.g, kTop.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, kBottom.r, kBottom.g, kBottom.b);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);

    // The tile leaves the launch picture's place (225 pixels at 42 % of the height, as the launch
    // picture fills this screen) for its place above the name.
    const double move = progress(t, 0.3, 1.3);
    const double cx = kWidth / 2.0;
    const double cy = mix(560, 450, move);
    const double side = mix(225, 220, move);
    const double radius = side * 0.23;

    // A ring goes out from the square once it has settled.
    const double pulse = clamp01((t - 1.3) / 1.1);
    if (pulse > 0 && pulse < 1) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45 * (1 - pulse));
        cairo_set_line_width(cr, 6);
        roundedSquare(cr, cx, cy, side + 260 * pulse, radius + 60 * pulse);
        cairo_stroke(cr);
    }

    cairo_set_source_rgb(cr, 1, 1, 1);
    roundedSquare(cr, cx, cy, side, radius);
    cairo_fill(cr);

    // The Z: its top bar, the diagonal and the bottom bar, drawn as one stroke.
    const double drawn = progress(t, 0.7, 1.6);
    if (drawn > 0) {
        const double h = side * 0.28;
        const double points[4][2] = {{cx - h, cy - h}, {cx + h, cy - h}, {cx - h, cy + h}, {cx + h, cy + h}};
        double length = 0;
        for (int k = 1; k < 4; ++k) length += std::hypot(points[k][0] - points[k - 1][0], points[k][1] - points[k - 1][1]);
        const double dashes[2] = {length * drawn, length};
        cairo_set_dash(cr, dashes, 2, 0);
        cairo_set_source_rgb(cr, kOrange.r, kOrange.g, kOrange.b);
        cairo_set_line_width(cr, side * 0.13);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, points[0][0], points[0][1]);
        for (int k = 1; k < 4; ++k) cairo_line_to(cr, points[k][0], points[k][1]);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }

    // The name and the line under it rise into place.
    const double name = progress(t, 1.4, 2.2);
    text(cr, "Zarv", 120, true, cx, 600 + 40 * (1 - name), name);
    const double line = progress(t, 1.9, 2.6);
    text(cr, "发现好物 · 分享生活", 36, false, cx, 770 + 30 * (1 - line), 0.8 * line);

    // The invitation: a light outlined pill with the words.
    const double invite = progress(t, 2.5, 3.0);
    if (invite > 0) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9 * invite);
        cairo_set_line_width(cr, 3);
        const double w = 300, hgt = 88, x = cx - w / 2, y = 1090;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - hgt / 2, y + hgt / 2, hgt / 2, -M_PI / 2, M_PI / 2);
        cairo_arc(cr, x + hgt / 2, y + hgt / 2, hgt / 2, M_PI / 2, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_stroke(cr);
        text(cr, "轻触进入", 38, false, cx, y + 19, invite);
    }
}

// A frame as straight RGBA.
void render(double t, media::Bitmap& picture) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    draw(cr, t);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* out = &picture.rgba[static_cast<size_t>(y) * kWidth * 4];
        for (int x = 0; x < kWidth; ++x, out += 4) {
            out[0] = static_cast<uint8_t>(row[x] >> 16);
            out[1] = static_cast<uint8_t>(row[x] >> 8);
            out[2] = static_cast<uint8_t>(row[x]);
            out[3] = 255;
        }
    }
    cairo_surface_destroy(surface);
}

// A soft chime: a rising C major arpeggio as the Z is drawn, and a high note with the invitation.
void chime(int64_t first, float* samples, int count) {
    struct Note {
        double at, hz, gain;
    };
    static constexpr Note kNotes[] = {{0.7, 523.25, 0.22}, {0.95, 659.25, 0.2}, {1.2, 783.99, 0.2},
                                      {1.45, 1046.5, 0.2}, {2.5, 1567.98, 0.12}};
    for (int k = 0; k < count; ++k) {
        const double t = static_cast<double>(first + k) / media::ClipWriter::kSampleRate;
        double v = 0;
        for (const auto& note : kNotes) {
            const double since = t - note.at;
            if (since < 0) continue;
            const double envelope = std::min(1.0, since / 0.01) * std::exp(-since * 2.5);
            const double phase = 2 * M_PI * note.hz * since;
            v += note.gain * envelope * (std::sin(phase) + 0.25 * std::sin(2 * phase));
        }
        // The sound fades out with the end of the movie.
        v *= clamp01((kSeconds - t) / 0.3);
        samples[k] = static_cast<float>(std::clamp(v, -1.0, 1.0));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BUNDLE-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path bundle = argv[1];
    std::filesystem::create_directories(bundle);

    media::ClipWriter::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.seconds = kSeconds;
    options.framesPerSecond = kFramesPerSecond;
    options.codec = media::ClipWriter::VideoCodec::H264;
    options.indexFirst = true;
    options.source = [](int, double t, media::Bitmap& picture) { render(t, picture); };
    options.sound = chime;
    const auto movie = bundle / "Zarv开机动画.mov";
    if (!media::ClipWriter::write(movie, options)) {
        std::fprintf(stderr, "could not write %s\n", movie.c_str());
        return 1;
    }

    // The still: the movie's last frame.
    const auto still = bundle / "视频结束@2x.png";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    draw(cr, kSeconds);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, still.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written) {
        std::fprintf(stderr, "could not write %s\n", still.c_str());
        return 1;
    }
    return 0;
}
