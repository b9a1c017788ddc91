/*
 * Keeps a row of titles and one selected index, and draws them as equal slices of the bounds. Taps
 * go from didTap to selectSegmentByUser, which sends ValueChanged, while changes made in code send
 * nothing. Inserting and removing titles moves the index along, so it stays with the same segment
 * or becomes kNoSegment.
 */
#include "ui/SegmentedControl.h"

#include <cmath>

#include "ui/Painter.h"
#include "ui/TextMeasurer.h"

namespace ui {

SegmentedControl::SegmentedControl(std::vector<std::string> titles, Rect frame)
    : Control(frame), titles_(std::move(titles)) {}

void SegmentedControl::setTitle(const std::string& title, size_t index) {
    if (index < titles_.size()) titles_[index] = title;
}

void SegmentedControl::insertSegment(const std::string& title, size_t index) {
    // An index past the end appends.
    index = std::min(index, titles_.size());
    titles_.insert(titles_.begin() + index, title);
    // A segment inserted at or before the selected one pushes it right: with 1 selected, inserting
    // at 1 makes it 2. kNoSegment is negative, so it never shifts.
    if (selected_ >= static_cast<int64_t>(index)) ++selected_;
}

void SegmentedControl::removeSegment(size_t index) {
    if (index >= titles_.size()) return;
    titles_.erase(titles_.begin() + index);
    // Removing the selected segment leaves none selected; removing an earlier one moves the index
    // down, so 2 becomes 1 after removing 0.
    if (selected_ == static_cast<int64_t>(index)) selected_ = kNoSegment;
    else if (selected_ > static_cast<int64_t>(index)) --selected_;
}

void SegmentedControl::removeAllSegments() {
    titles_.clear();
    selected_ = kNoSegment;
}

void SegmentedControl::setSelectedSegmentIndex(int64_t index) {
    selected_ = index >= 0 && index < static_cast<int64_t>(titles_.size()) ? index : kNoSegment;
}

void SegmentedControl::selectSegmentByUser(int64_t index) {
    if (!isEnabled() || index < 0 || index >= static_cast<int64_t>(titles_.size())) return;
    int64_t before = selected_;
    selected_ = index;
    // A momentary control sends even when the same segment is tapped again. The index is cleared
    // only after the actions have run, so handlers can still read which segment was tapped.
    if (selected_ != before || momentary_) sendActions(ValueChanged);
    if (momentary_) selected_ = kNoSegment;
}

Rect SegmentedControl::segmentRect(size_t index) const {
    Rect b = bounds();
    if (titles_.empty()) return {};
    double w = b.width() / titles_.size();
    return {b.x() + w * index, b.y(), w, b.height()};
}

void SegmentedControl::didTap(Point p) {
    // Guards the division below, and the clamp, whose upper bound would wrap around with no
    // titles.
    if (titles_.empty() || bounds().width() <= 0) return;
    auto index = static_cast<int64_t>(std::floor((p.x - bounds().x()) / (bounds().width() / titles_.size())));
    // A tap on the far edge falls one past the end: x 300 in three segments over 300 points gives
    // 3, clamped to 2.
    selectSegmentByUser(std::clamp<int64_t>(index, 0, titles_.size() - 1));
}

std::string SegmentedControl::displayedText() const {
    std::string out;
    for (size_t i = 0; i < titles_.size(); ++i) out += (i ? "|" : "") + titles_[i];
    return out;
}

Size SegmentedControl::sizeThatFits(Size) const {
    double widest = 0;
    // Segments share one width, so the widest title plus 16 points sets them all: three titles
    // with a widest of 40.5 need 169.5, rounded up to 170.
    for (auto& t : titles_) widest = std::max(widest, TextMeasurer::boundingSize(t, font_, {0, 0}).width);
    return {std::ceil(titles_.size() * (widest + 16)), 29};
}

void SegmentedControl::paint(Painter& painter) const {
    Rect b = bounds();
    painter.strokeRect(b, tint_, 1, 4);
    double lh = font_.lineHeight();
    for (size_t i = 0; i < titles_.size(); ++i) {
        Rect r = segmentRect(i);
        bool on = static_cast<int64_t>(i) == selected_;
        // The fill goes down before the title, which is then drawn in white over it.
        if (on) painter.fillRect(r, tint_);
        if (i > 0) painter.drawLine({r.x(), r.y()}, {r.x(), r.maxY()}, tint_, 1);
        painter.drawText(titles_[i], {r.x(), r.midY() - lh / 2, r.width(), lh}, font_, on ? Color::white() : tint_,
                         {TextAlignment::Center, LineBreakMode::TruncateTail, 1});
    }
}

}  // namespace ui
