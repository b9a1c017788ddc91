#pragma once

#include <vector>

#include "render/DeviceGeometry.h"
#include "ui/Painter.h"

namespace render {

// A painter that draws nothing: it takes in what a view's paint() asks for, as a digest of the
// commands and their arguments in the view's own coordinates, and the device pixels they would
// touch. Two paints with the same digest draw the same; a paint draws nowhere outside extent().
class PaintDigest : public ui::Painter {
public:
    // device maps the view's coordinates to pixels; clip is where the view may draw; origin is
    // subtracted from what is digested (a scroll view's content offset, so that the digest of
    // what stays put on the screen does not change as its content moves).
    PaintDigest(const Affine& device, const Box& clip);

    uint64_t digest() const { return digest_.value(); }
    bool drewAnything() const { return drew_; }
    // Whether it drew a picture the app loaded or was handed, or one a frame may leave out while
    // it is made (worthMakingAhead): the next picture in its place is drawn at once.
    bool drewPicture() const { return drewPicture_; }
    // The pixels the commands touch (rounded out), within the clip.
    const Box& extent() const { return extent_; }
    // Whether a command reads what lies under it (a backdrop blur), and the pixels it reads.
    bool readsBackdrop() const { return !readBox_.empty(); }
    const Box& readBox() const { return readBox_; }

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void rotate(double radians) override;
    void clipToRect(const ui::Rect& rect, double cornerRadius) override;
    void clipToRoundedRect(const ui::Rect& rect, const ui::CornerRadii& radii) override;
    void setAlpha(double alpha) override;
    void blurBackdrop(const ui::Rect& rect, double radius, double cornerRadius) override;
    void fillRect(const ui::Rect& rect, ui::Color color, double cornerRadius) override;
    void strokeRect(const ui::Rect& rect, ui::Color color, double lineWidth, double cornerRadius) override;
    void fillRoundedRect(const ui::Rect& rect, ui::Color color, const ui::CornerRadii& radii) override;
    void strokeRoundedRect(const ui::Rect& rect, ui::Color color, double lineWidth, const ui::CornerRadii& radii) override;
    void strokeDashedRect(const ui::Rect& rect, ui::Color color, double lineWidth, const std::vector<double>& pattern) override;
    void drawLine(ui::Point from, ui::Point to, ui::Color color, double lineWidth) override;
    void drawImage(const ui::Image& image, const ui::Rect& rect, ui::ContentMode mode) override;
    void drawImagePart(const ui::Image& image, const ui::Rect& source, const ui::Rect& rect) override;
    void drawText(const ui::AttributedText& text, const ui::Rect& rect, const ui::Font& font, ui::Color color,
                  const ui::TextLayoutOptions& options) override;
    using ui::Painter::drawText;

private:
    struct State {
        Affine local;  // the view's coordinates to the current ones' inverse: what paint() set up
        Affine device;
        Box clip;
        double alpha = 1;
    };
    void command(int kind);
    void addImage(const ui::Image& image);
    // Marks the rectangle (current coordinates), grown by margin points, as drawn.
    void touch(const ui::Rect& rect, double margin);

    std::vector<State> states_;
    Digest digest_;
    Box extent_;
    Box readBox_;
    bool drew_ = false;
    bool drewPicture_ = false;
};

}  // namespace render
