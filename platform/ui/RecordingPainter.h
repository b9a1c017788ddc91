/*
 * Declares a painter whose overrides record instead of draw. A test passes it to a view's paint()
 * and then compares calls(), or the part picked by callsStartingWith(), with the expected lines.
 * Lines pile up over several paints until clear() is called.
 */
#pragma once

#include <string>
#include <vector>

#include "ui/Painter.h"

namespace ui {

// A painter that writes each call as a line of text ("fillRect 0 0 10 10 #ff0000ff r=0"), for
// tests of views' paint().
class RecordingPainter : public Painter {
public:
    // Refers to the live list, so later painting adds to it and clear() empties it; copy it to
    // compare two paints.
    const std::vector<std::string>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    // The calls that start with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void rotate(double radians) override;
    void clipToRect(const Rect& rect, double cornerRadius) override;
    void clipToRoundedRect(const Rect& rect, const CornerRadii& radii) override;
    void setAlpha(double alpha) override;
    void fillRect(const Rect& rect, Color color, double cornerRadius) override;
    void strokeRect(const Rect& rect, Color color, double lineWidth, double cornerRadius) override;
    void fillRoundedRect(const Rect& rect, Color color, const CornerRadii& radii) override;
    void strokeRoundedRect(const Rect& rect, Color color, double lineWidth, const CornerRadii& radii) override;
    void strokeDashedRect(const Rect& rect, Color color, double lineWidth, const std::vector<double>& pattern) override;
    void drawLine(Point from, Point to, Color color, double lineWidth) override;
    void drawImage(const Image& image, const Rect& rect, ContentMode mode) override;
    void drawImagePart(const Image& image, const Rect& source, const Rect& rect) override;
    // Declaring this override hides the base class's other drawText overloads, which is why the
    // using line below brings them back.
    void drawText(const AttributedText& text, const Rect& rect, const Font& font, Color color,
                  const TextLayoutOptions& options) override;
    using Painter::drawText;

    // Static, so expected lines can be built without a painter.
    static std::string describe(const Rect& r);
    static std::string describe(Color c);

private:
    std::vector<std::string> calls_;
};

}  // namespace ui
