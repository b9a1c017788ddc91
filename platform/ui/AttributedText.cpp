/*
 * Holds a text with its attributes as a list of runs, measured in UTF-16 units. The runs are in
 * order, without gaps or overlaps, and cover the whole text; an empty text has none. An edit of a
 * range clamps it, splits the runs at both ends so that each lies wholly inside or outside,
 * changes those inside and then joins equal neighbours again. The add methods for a single
 * attribute all go through addAttributes().
 */
#include "ui/AttributedText.h"

#include <algorithm>

namespace ui {

// Values set in o win and unset ones leave the present value alone. The two flags can only be
// turned on here; turning one off takes setAttributes().
void TextAttributes::merge(const TextAttributes& o) {
    if (o.font) font = o.font;
    if (o.color) color = o.color;
    if (o.backgroundColor) backgroundColor = o.backgroundColor;
    if (o.strikethrough) strikethrough = true;
    if (o.strikethroughColor) strikethroughColor = o.strikethroughColor;
    if (o.underline) underline = true;
    if (o.lineSpacing) lineSpacing = o.lineSpacing;
    if (o.kern) kern = o.kern;
}

AttributedText::AttributedText(std::string text, TextAttributes attributes)
    : text_(std::move(text)), length_(fnd::Utf16::length(text_)) {
    if (length_ > 0) runs_.push_back({{0, length_}, std::move(attributes)});
}

// Cuts the run that holds index in two, so {0, 5} cut at 2 becomes {0, 2} and {2, 3}. An index on
// a run's edge or outside the text changes nothing.
void AttributedText::splitAt(int64_t index) {
    for (size_t i = 0; i < runs_.size(); ++i) {
        Run& r = runs_[i];
        if (index > r.range.location && index < r.range.end()) {
            // The tail is built before the run is shortened, since its length comes from the old
            // end. The insert may move the runs in memory, so r must not be used after it.
            Run tail{{index, r.range.end() - index}, r.attributes};
            r.range.length = index - r.range.location;
            runs_.insert(runs_.begin() + i + 1, tail);
            return;
        }
    }
}

// Drops empty runs and joins neighbours with equal attributes. Adding up lengths is enough only
// because the runs are in order and without gaps.
void AttributedText::coalesce() {
    std::vector<Run> out;
    for (auto& r : runs_) {
        if (r.range.length <= 0) continue;
        if (!out.empty() && out.back().attributes == r.attributes) out.back().range.length += r.range.length;
        else out.push_back(r);
    }
    runs_ = std::move(out);
}

void AttributedText::setAttributes(TextRange range, const TextAttributes& attributes) {
    range = range.clampedTo(length_);
    if (range.length == 0) return;
    splitAt(range.location);
    splitAt(range.end());
    // Replaces the attributes outright, so those not set in the new ones are lost; addAttributes()
    // keeps them.
    for (auto& r : runs_)
        if (r.range.location >= range.location && r.range.end() <= range.end()) r.attributes = attributes;
    coalesce();
}

void AttributedText::addAttributes(TextRange range, const TextAttributes& attributes) {
    range = range.clampedTo(length_);
    if (range.length == 0) return;
    splitAt(range.location);
    splitAt(range.end());
    for (auto& r : runs_)
        if (r.range.location >= range.location && r.range.end() <= range.end()) r.attributes.merge(attributes);
    coalesce();
}

void AttributedText::addFont(TextRange range, const Font& font) {
    TextAttributes a;
    a.font = font;
    addAttributes(range, a);
}

void AttributedText::addColor(TextRange range, Color color) {
    TextAttributes a;
    a.color = color;
    addAttributes(range, a);
}

void AttributedText::addStrikethrough(TextRange range, std::optional<Color> color) {
    TextAttributes a;
    a.strikethrough = true;
    // Without a colour, merging keeps a strikethrough colour that the range already has.
    a.strikethroughColor = color;
    addAttributes(range, a);
}

void AttributedText::addLineSpacing(TextRange range, double spacing) {
    TextAttributes a;
    a.lineSpacing = spacing;
    addAttributes(range, a);
}

void AttributedText::append(const AttributedText& other) {
    // Taken before the length grows: appending "cd" to "ab" moves its run from {0, 2} to {2, 2}.
    int64_t base = length_;
    text_ += other.text_;
    length_ += other.length_;
    for (auto r : other.runs_) {
        r.range.location += base;
        runs_.push_back(r);
    }
    coalesce();
}

void AttributedText::append(const std::string& text, const TextAttributes& attributes) {
    append(AttributedText(text, attributes));
}

void AttributedText::replaceCharacters(TextRange range, const std::string& text) {
    range = range.clampedTo(length_);
    // The new text takes the attributes of the first replaced character (or of the character
    // before the insertion point), as the phone's mutable attributed strings do.
    TextAttributes attrs = attributesAt(range.length > 0 || range.location == 0 ? range.location : range.location - 1);
    // With "Hello" in one run, replacing {1, 3} by "ey" splits it into {0, 1}, {1, 3} and {4, 1}.
    // The middle run gives way to {1, 2}, the last moves by 2 - 3 to location 3, and coalesce()
    // joins them into {0, 4}.
    splitAt(range.location);
    splitAt(range.end());
    int64_t added = fnd::Utf16::length(text);
    std::vector<Run> out;
    bool inserted = false;
    for (auto& r : runs_) {
        if (r.range.end() <= range.location) {
            out.push_back(r);
            continue;
        }
        // The new run goes in once, before the first run that doesn't end ahead of the range. Runs
        // inside the range are passed over and so dropped.
        if (!inserted) {
            out.push_back({{range.location, added}, attrs});
            inserted = true;
        }
        if (r.range.location >= range.end()) {
            Run moved = r;
            moved.range.location += added - range.length;
            out.push_back(moved);
        }
    }
    // Reached when no run lies at or after the range's start, as when adding at the end or to an
    // empty text. If the new text is empty, coalesce() removes its run.
    if (!inserted) out.push_back({{range.location, added}, attrs});
    text_ = fnd::Utf16::replace(text_, range, text);
    length_ = fnd::Utf16::length(text_);
    runs_ = std::move(out);
    coalesce();
}

// An index outside the text gives attributes with nothing set.
TextAttributes AttributedText::attributesAt(int64_t index) const {
    for (auto& r : runs_)
        if (index >= r.range.location && index < r.range.end()) return r.attributes;
    return {};
}

AttributedText AttributedText::withDefaults(const TextAttributes& defaults) const {
    AttributedText out = *this;
    for (auto& r : out.runs_) {
        TextAttributes a = defaults;
        // Both flags are cleared because merge() can't turn them off: a line in the defaults would
        // otherwise show on every run. Only a run's own flag counts.
        a.strikethrough = false;
        a.underline = false;
        a.merge(r.attributes);
        r.attributes = a;
    }
    if (out.runs_.empty() && out.length_ > 0) out.runs_.push_back({{0, out.length_}, defaults});
    return out;
}

// One value for the whole text, the largest of any run, or 0 if none sets it.
double AttributedText::lineSpacing() const {
    double s = 0;
    for (auto& r : runs_)
        if (r.attributes.lineSpacing) s = std::max(s, *r.attributes.lineSpacing);
    return s;
}

}  // namespace ui
