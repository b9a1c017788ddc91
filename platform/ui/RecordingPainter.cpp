/*
 * Turns painter calls into lines of text, appended to calls_ in the order they arrive. Numbers,
 * rectangles and colours go through num() and describe(), so equal values give equal text
 * whichever call wrote them. Nothing is drawn and no state is applied: a rectangle is written as
 * passed in, not moved by an earlier translate or cut by a clip.
 */
#include "ui/RecordingPainter.h"

#include <cstdio>

#include "ui/Image.h"

namespace ui {

namespace {

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The order is clockwise from the top left corner.
std::string radii(const CornerRadii& r) {
    return num(r.topLeft) + "," + num(r.topRight) + "," + num(r.bottomRight) + "," + num(r.bottomLeft);
}

}  // namespace

std::string RecordingPainter::describe(const Rect& r) {
    return num(r.x()) + " " + num(r.y()) + " " + num(r.width()) + " " + num(r.height());
}

std::string RecordingPainter::describe(Color c) {
    // Clamps before scaling, so a component never needs more than two hex digits. 0.5 gives 127.5,
    // which rounds to 128 and prints as 80.
    auto b = [](double v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", b(c.r), b(c.g), b(c.b), b(c.a));
    return buf;
}

// Matches at position 0 only. A prefix can cover several kinds of call: "image" also finds the
// "imagePart" lines, while "image " with the space does not.
std::vector<std::string> RecordingPainter::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& c : calls_)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

void RecordingPainter::save() { calls_.push_back("save"); }
void RecordingPainter::restore() { calls_.push_back("restore"); }
void RecordingPainter::translate(double dx, double dy) { calls_.push_back("translate " + num(dx) + " " + num(dy)); }
void RecordingPainter::scale(double sx, double sy) { calls_.push_back("scale " + num(sx) + " " + num(sy)); }
void RecordingPainter::clipToRect(const Rect& rect, double r) { calls_.push_back("clip " + describe(rect) + " r=" + num(r)); }
// Shares the word "clip" with clipToRect(); only the four radii after r= tell the two apart.
void RecordingPainter::clipToRoundedRect(const Rect& rect, const CornerRadii& r) {
    calls_.push_back("clip " + describe(rect) + " r=" + radii(r));
}
void RecordingPainter::setAlpha(double alpha) { calls_.push_back("alpha " + num(alpha)); }

void RecordingPainter::fillRect(const Rect& rect, Color color, double r) {
    calls_.push_back("fillRect " + describe(rect) + " " + describe(color) + " r=" + num(r));
}

// Written as "fillRect" too, so one prefix finds plain and rounded fills. Four radii, as in
// r=8,8,0,0, mark this one.
void RecordingPainter::fillRoundedRect(const Rect& rect, Color color, const CornerRadii& r) {
    calls_.push_back("fillRect " + describe(rect) + " " + describe(color) + " r=" + radii(r));
}

void RecordingPainter::strokeRoundedRect(const Rect& rect, Color color, double w, const CornerRadii& r) {
    calls_.push_back("strokeRect " + describe(rect) + " " + describe(color) + " w=" + num(w) + " r=" + radii(r));
}

void RecordingPainter::rotate(double radians) { calls_.push_back("rotate " + num(radians)); }

void RecordingPainter::strokeDashedRect(const Rect& rect, Color color, double w, const std::vector<double>& pattern) {
    std::string dashes;
    // The comma goes before each entry but the first: {4, 2} gives "4,2", and an empty pattern
    // leaves nothing after dash=.
    for (double d : pattern) dashes += (dashes.empty() ? "" : ",") + num(d);
    calls_.push_back("strokeDashedRect " + describe(rect) + " " + describe(color) + " w=" + num(w) + " dash=" + dashes);
}

void RecordingPainter::strokeRect(const Rect& rect, Color color, double w, double r) {
    calls_.push_back("strokeRect " + describe(rect) + " " + describe(color) + " w=" + num(w) + " r=" + num(r));
}

void RecordingPainter::drawLine(Point a, Point b, Color color, double w) {
    calls_.push_back("line " + num(a.x) + " " + num(a.y) + " " + num(b.x) + " " + num(b.y) + " " + describe(color) +
                     " w=" + num(w));
}

// The mode is written as its enum number, so reordering ContentMode changes the recorded text.
void RecordingPainter::drawImage(const Image& image, const Rect& rect, ContentMode mode) {
    calls_.push_back("image " + image.name() + " " + describe(rect) + " mode=" + num(static_cast<int>(mode)));
}

void RecordingPainter::drawImagePart(const Image& image, const Rect& source, const Rect& rect) {
    calls_.push_back("imagePart " + image.name() + " " + describe(source) + " -> " + describe(rect));
}

void RecordingPainter::drawText(const AttributedText& text, const Rect& rect, const Font& font, Color color,
                                const TextLayoutOptions& options) {
    // The text is not escaped, so a quote or line break in it lands in the line as it is. Of the
    // options only numberOfLines is written.
    calls_.push_back("text \"" + text.string() + "\" " + describe(rect) + " " + font.name() + " " + num(font.pointSize()) +
                     " " + describe(color) + " lines=" + num(options.numberOfLines));
}

}  // namespace ui
