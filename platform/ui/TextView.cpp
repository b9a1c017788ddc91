/*
 * A multi-line text view that holds a plain string, or an attributed one with the plain string
 * kept equal to it, plus a selection and a vertical scroll offset. Typing goes through
 * insertText() or deleteBackward() into replace(), where the delegate can refuse; setText() and
 * setAttributedText() skip the delegate. Measuring, caret placement and painting share the font,
 * word wrapping and alignment, so the caret and the height follow the same line breaks.
 */
#include "ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "foundation/NotificationCenter.h"
#include "foundation/Utf16.h"
#include "ui/Painter.h"
#include "ui/TextMeasurer.h"

namespace ui {

// The phone's text view has a 5-point line-fragment padding on each side.
constexpr double kPadding = TextView::kLineFragmentPadding;

TextView::TextView(Rect frame) : View(frame) {}

void TextView::setText(const std::string& text) {
    text_ = text;
    attributed_.reset();
    // Offsets are UTF-16 units, not bytes or characters, so after "a😀" the caret is at 3.
    selection_ = {fnd::Utf16::length(text_), 0};
    caret_.restart();
}

AttributedText TextView::attributedText() const {
    if (attributed_) return *attributed_;
    TextAttributes a;
    a.font = font_;
    a.color = textColor_;
    return AttributedText(text_, a);
}

void TextView::setAttributedText(const AttributedText& text) {
    attributed_ = text;
    text_ = text.string();
    selection_ = {fnd::Utf16::length(text_), 0};
    caret_.restart();
}

// Tells the delegate even when the clamped range equals the old one; setText() and replace() move
// selection_ without this call.
void TextView::setSelectedRange(TextRange r) {
    selection_ = r.clampedTo(fnd::Utf16::length(text_));
    caret_.restart();
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Keeps the view alive if a delegate call drops its last owner, so the view must be owned by a
    // shared_ptr. The delegate is fetched anew for each call because the one before may have
    // replaced or released it.
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    caret_.restart();
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    View::resignFirstResponder();
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    return true;
}

// Clamps first, so that the delegate is asked about a range inside the text, then changes the text
// and only then reports it. A refusal leaves text, selection and caret untouched here.
bool TextView::replace(TextRange range, const std::string& replacement) {
    auto self = shared_from_this();
    range = range.clampedTo(fnd::Utf16::length(text_));
    if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) return false;
    if (attributed_) {
        attributed_->replaceCharacters(range, replacement);
        text_ = attributed_->string();
    } else {
        text_ = fnd::Utf16::replace(text_, range, replacement);
    }
    // Replacing {2, 3} with "ab" puts the caret at 2 + 2 = 4, just after the new text.
    selection_ = {range.location + fnd::Utf16::length(replacement), 0};
    caret_.restart();
    if (auto d = delegate()) d->textViewDidChange(*this);
    fnd::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, {}, {}, self);
    return true;
}

bool TextView::insertText(const std::string& text) {
    if (!editable_) return false;
    return replace(selection_, text);
}

bool TextView::deleteBackward() {
    if (!editable_) return false;
    TextRange range = selection_;
    // With nothing selected, the character before the caret goes; at the start of the text the
    // delegate isn't even asked. The slice begins at 0, so a range within it is also a range of
    // text_.
    if (range.length == 0) {
        if (range.location == 0) return false;
        range = fnd::Utf16::lastCharacter(fnd::Utf16::slice(text_, {0, range.location}));
    }
    return replace(range, "");
}

void TextView::tap() {
    if (editable_ && !isHidden() && isUserInteractionEnabled()) becomeFirstResponder();
}

Size TextView::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : bounds().width();
    double inner = std::max(0.0, width - inset_.left - inset_.right - 2 * kPadding);
    TextLayoutOptions options{alignment_, LineBreakMode::WordWrap, 0};
    // An empty plain text is measured as a space, which gives it the height of one line instead of
    // 0.
    AttributedText t = attributed_ ? *attributed_ : AttributedText(text_.empty() ? std::string(" ") : text_);
    Size s = TextMeasurer::boundingSize(t, font_, {inner, 0}, options);
    // The width comes back as given, not as the text uses it. The 1e-9 keeps rounding noise from
    // adding a point: 36.0000000001 gives 36, not 37.
    return {width, std::ceil(s.height + inset_.top + inset_.bottom - 1e-9)};
}

// Only y is used. Content 300 high in bounds of 100 allows 0 to 200; for content that fits, the
// inner max keeps the upper limit at 0, since std::clamp needs it no lower than the lower one.
void TextView::setContentOffset(Point offset) {
    const double content = sizeThatFits({bounds().width(), 0}).height;
    offsetY_ = std::clamp(offset.y, 0.0, std::max(0.0, content - bounds().height()));
}

Rect TextView::textArea() const { return bounds().insetBy(inset_).insetBy(EdgeInsets{0, kPadding, 0, kPadding}); }

// The caret stands at the end of the selection. Its measured position counts from the text area's
// corner: with the area's top at 8, a line at 40 and an offset of 30, y is 18.
Rect TextView::caretRect() const {
    const Rect r = textArea();
    const TextLayoutOptions options{alignment_, LineBreakMode::WordWrap, 0};
    const AttributedText text = attributed_ ? *attributed_ : AttributedText(text_);
    const Rect c = TextMeasurer::caretRect(text, font_, r.width(), options, selection_.location + selection_.length);
    return c.offsetBy(r.x(), r.y() - offsetY_);
}

void TextView::paint(Painter& painter) const {
    Rect r = textArea();
    TextLayoutOptions options{alignment_, LineBreakMode::WordWrap, 0};
    const bool scrolled = offsetY_ > 0;
    if (scrolled) {
        painter.save();
        painter.clipToRect(bounds());
        // Laid out whole from the scrolled top, the lines past the bottom included.
        r = Rect{r.x(), r.y() - offsetY_, r.width(), 0};
    }
    // The placeholder depends on the text alone, so it stays while an empty view is being edited.
    if (text_.empty()) {
        if (!placeholder_.empty()) painter.drawText(placeholder_, r, font_, placeholderColor_, options);
    } else {
        painter.drawText(attributed_ ? *attributed_ : AttributedText(text_), r, font_, textColor_, options);
    }
    // caretRect() subtracts the offset itself, so the shifted r plays no part here. Painting
    // before restore() lets the clip cut off a caret scrolled out of the bounds.
    if (editable_ && isFirstResponder()) caret_.paint(painter, caretRect(), textArea().x());
    if (scrolled) painter.restore();
}

}  // namespace ui
