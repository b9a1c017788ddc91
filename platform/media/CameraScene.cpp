#include "media/CameraScene.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <list>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include "media/CairoDrawing.h"

namespace media {

namespace {

// How much wider than the frame the room is drawn: the room the camera sways across.
constexpr double kSwayRoom = 1.12;
// Rooms a scene keeps: the presets' sizes, landscape and upright, come to six.
constexpr size_t kKeptRooms = 8;

std::atomic<int> cameraSceneRoomsKept{0};

using drawing::glow;
using drawing::rgb;
using drawing::Rgb;
using drawing::source;

void fillRect(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double alpha = 1) {
    source(cr, c, alpha);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);
}

void fillEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, double alpha = 1) {
    drawing::ellipse(cr, cx, cy, rx, ry);
    source(cr, c, alpha);
    cairo_fill(cr);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, Rgb c, double alpha = 1) {
    source(cr, c, alpha);
    drawing::fillPolygon(cr, points);
}

void stroke(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, double width, Rgb c, double alpha = 1) {
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    source(cr, c, alpha);
    cairo_stroke(cr);
}

// What a frame shows whole, in the design space: from the window to the lamp, from the window's
// top to the desk's front (the room reaches well past it on every side).
constexpr double kSubjectX = 110, kSubjectY = 40, kSubjectWidth = 280, kSubjectHeight = 210;

// The room in a design space, y down, the things around (250, 145): the wall with its window, the
// desk and what stands on it.
void drawRoom(cairo_t* cr) {
    // The wall, lit from the window.
    drawing::verticalGradient(cr, -800, -800, 2100, 992, rgb(0xF4EEE2), rgb(0xDACDBA));
    // The window: its frame, the sky and a line of hills, the bars.
    fillRect(cr, 36, 24, 204, 152, rgb(0xF8F6F0));
    drawing::verticalGradient(cr, 46, 34, 148, 108, rgb(0xA0C4E4), rgb(0xD6E4EE));
    polygon(cr, {{46, 142}, {46, 118}, {80, 104}, {118, 114}, {150, 100}, {194, 112}, {194, 142}}, rgb(0x96B296));
    fillRect(cr, 118, 34, 122, 142, rgb(0xF8F6F0));
    fillRect(cr, 46, 86, 194, 90, rgb(0xF8F6F0));
    fillRect(cr, 30, 150, 210, 158, rgb(0xECE8E0));
    // The window's light on the wall.
    polygon(cr, {{204, 40}, {300, 70}, {300, 190}, {204, 160}}, rgb(0xFFFAEC), 0.28);
    // The desk: its top running to the bottom, its front edge caught by the light.
    drawing::verticalGradient(cr, -800, 190, 2100, 710, rgb(0xBA8A5E), rgb(0x785232));
    fillRect(cr, -800, 190, 1300, 193, rgb(0xD2A678));
    // The lamp on the right: its foot, arm and shade, and the glow under it.
    fillEllipse(cr, 372, 202, 26, 5, rgb(0x3A3C42));
    stroke(cr, {{372, 200}, {392, 124}, {346, 86}}, 5, rgb(0x46484E));
    glow(cr, 330, 120, 70, rgb(0xFFECBE), 0.45);
    polygon(cr, {{330, 66}, {370, 84}, {354, 110}, {314, 92}}, rgb(0x3E424A));
    // The notebook, a little askew, with its ribbon.
    fillEllipse(cr, 206, 226, 50, 6, rgb(0x000000), 0.10);
    polygon(cr, {{158, 206}, {240, 200}, {254, 232}, {168, 240}}, rgb(0xF4F0E6));
    polygon(cr, {{210, 203}, {216, 203}, {226, 236}, {220, 237}}, rgb(0xC45C3C));
    // The plant in its terracotta pot.
    fillEllipse(cr, 150, 199, 22, 4, rgb(0x000000), 0.12);
    polygon(cr, {{134, 168}, {166, 168}, {161, 199}, {139, 199}}, rgb(0xC27050));
    for (const auto& [x, y, rx, ry, dark] : {std::tuple{138.0, 150.0, 13.0, 8.0, true}, {162.0, 146.0, 13.0, 8.0, false},
                                            {150.0, 136.0, 11.0, 9.0, true}, {142.0, 160.0, 12.0, 7.0, false},
                                            {160.0, 160.0, 12.0, 7.0, true}})
        fillEllipse(cr, x, y, rx, ry, dark ? rgb(0x487C52) : rgb(0x669C64));
    // The mug in the middle, with its coffee and a little steam.
    fillEllipse(cr, 284, 201, 28, 4, rgb(0x000000), 0.16);
    cairo_set_line_width(cr, 5);
    source(cr, rgb(0xF6F4F0));
    cairo_arc(cr, 308, 176, 11, -M_PI / 2, M_PI / 2);
    cairo_stroke(cr);
    drawing::roundedRect(cr, 262, 150, 44, 50, 6);
    source(cr, rgb(0xFAF8F4));
    cairo_fill(cr);
    fillRect(cr, 262, 166, 306, 175, rgb(0xE26034));
    fillEllipse(cr, 284, 152, 20, 3.5, rgb(0x603C26));
    stroke(cr, {{278, 142}, {274, 132}, {280, 122}, {276, 112}}, 3, rgb(0xFFFFFF), 0.45);
    stroke(cr, {{290, 142}, {294, 132}, {288, 123}, {292, 114}}, 3, rgb(0xFFFFFF), 0.35);
}

// The room drawn w × h pixels (straight RGBA, as Bitmap holds it) for frames frameWidth wide: the
// things on the desk as large as the frame's first square holds them whole (its top square when
// upright, its left one when landscape: the square the app's viewfinder and its square export
// keep), in the middle of that square halfway through the sway.
std::vector<uint8_t> drawnRoom(int w, int h, int frameWidth) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    const double side = std::min(h, frameWidth);
    const double scale = std::min(side / kSubjectWidth, side / kSubjectHeight);
    const double centreX = (w - frameWidth) / 2.0 + side / 2;
    cairo_translate(cr, centreX - (kSubjectX + kSubjectWidth / 2) * scale, side / 2 - (kSubjectY + kSubjectHeight / 2) * scale);
    cairo_scale(cr, scale, scale);
    drawRoom(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* out = rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = in[x];
            out[x * 4] = static_cast<uint8_t>(p >> 16);
            out[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
            out[x * 4 + 2] = static_cast<uint8_t>(p);
            out[x * 4 + 3] = 255;
        }
    }
    cairo_surface_destroy(surface);
    return rgba;
}

}  // namespace

struct CameraScene::Room {
    Room() { ++cameraSceneRoomsKept; }
    ~Room() { --cameraSceneRoomsKept; }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    int frameWidth = 0, frameHeight = 0;
    int width = 0;  // the room's width in pixels, wider than the frame
    std::vector<uint8_t> rgba;
};

CameraScene::CameraScene() = default;
CameraScene::~CameraScene() = default;

int CameraScene::roomsKept() { return cameraSceneRoomsKept.load(); }

// The room for frames of this size, drawn on first use and kept with the scene.
std::shared_ptr<const CameraScene::Room> CameraScene::roomFor(int w, int h) {
    std::lock_guard lock(mutex_);
    for (auto it = rooms_.begin(); it != rooms_.end(); ++it)
        if ((*it)->frameWidth == w && (*it)->frameHeight == h) {
            rooms_.splice(rooms_.begin(), rooms_, it);
            return rooms_.front();
        }
    auto room = std::make_shared<Room>();
    room->frameWidth = w;
    room->frameHeight = h;
    room->width = static_cast<int>(std::ceil(w * kSwayRoom));
    room->rgba = drawnRoom(room->width, h, w);
    rooms_.push_front(room);
    if (rooms_.size() > kKeptRooms) rooms_.pop_back();
    return room;
}

void CameraScene::paint(int64_t n, Bitmap& picture) {
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0) {
        picture.rgba.clear();
        return;
    }
    const auto room = roomFor(w, h);
    // The sway: from the room's left edge to its right and back, as a sine over the frames.
    const double phase = 2 * M_PI * static_cast<double>(n % kFramesPerSway) / kFramesPerSway;
    const int spare = room->width - w;
    const int left = std::clamp(static_cast<int>(std::lround(spare * 0.5 * (1 - std::cos(phase)))), 0, spare);
    const size_t rowBytes = static_cast<size_t>(w) * 4, roomRow = static_cast<size_t>(room->width) * 4;
    picture.rgba.resize(rowBytes * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(picture.rgba.data() + static_cast<size_t>(y) * rowBytes,
                    room->rgba.data() + static_cast<size_t>(y) * roomRow + static_cast<size_t>(left) * 4, rowBytes);
}

}  // namespace media
