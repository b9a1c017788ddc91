#pragma once

#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/Font.h"

namespace ui {

// Segments of equal width with titles. A tap on a segment selects it and sends ValueChanged
// (when the selection changed).
class SegmentedControl : public Control {
public:
    static constexpr int64_t kNoSegment = -1;

    explicit SegmentedControl(std::vector<std::string> titles = {}, Rect frame = {});

    size_t numberOfSegments() const { return titles_.size(); }
    std::string titleForSegment(size_t index) const { return index < titles_.size() ? titles_[index] : std::string(); }
    void setTitle(const std::string& title, size_t index);
    void insertSegment(const std::string& title, size_t index);
    void removeSegment(size_t index);
    void removeAllSegments();

    int64_t selectedSegmentIndex() const { return selected_; }
    // In code: no ValueChanged. Out of range gives kNoSegment.
    void setSelectedSegmentIndex(int64_t index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool m) { momentary_ = m; }
    Color tintColor() const { return tint_; }
    void setTintColor(Color c) { tint_ = c; }
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; }

    // A person's tap on a segment by index (the driver's "tap the segment titled …").
    void selectSegmentByUser(int64_t index);
    Rect segmentRect(size_t index) const;

    // The titles joined by "|".
    std::string displayedText() const override;
    Size sizeThatFits(Size) const override;
    void paint(Painter& painter) const override;

protected:
    void didTap(Point p) override;

private:
    std::vector<std::string> titles_;
    int64_t selected_ = kNoSegment;
    bool momentary_ = false;
    Color tint_ = Color::hex(0x007AFF);
    Font font_ = Font::systemFont(13);
};

}  // namespace ui
