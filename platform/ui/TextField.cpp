/*
 * Edits one line of text, places two side views, and paints the box, text, placeholder and caret.
 * Selection and ranges count UTF-16 units, so text_ is measured and cut through fnd::Utf16. Typing
 * and deleting both go through replace, which asks the delegate, changes the text and then reports
 * it, while setText does neither the asking nor the reporting. Painting and the caret take their
 * text area from textRect.
 */
#include "ui/TextField.h"

#include <cmath>

#include "foundation/Utf16.h"
#include "ui/Painter.h"
#include "ui/TextMeasurer.h"

namespace ui {

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setText(const std::string& text) {
    text_ = text;
    selection_ = {fnd::Utf16::length(text_), 0};
    caret_.restart();
}

void TextField::setSelectedRange(TextRange r) {
    selection_ = r.clampedTo(fnd::Utf16::length(text_));
    caret_.restart();
}

void TextField::setLeftView(const std::shared_ptr<View>& v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = v;
    if (v) addSubview(v);
    setNeedsLayout();
}

void TextField::setRightView(const std::shared_ptr<View>& v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = v;
    if (v) addSubview(v);
    setNeedsLayout();
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Keeps the field alive until the method returns, as a delegate call or an action may release
    // its last other owner. The field must already be owned by a shared_ptr.
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    // Clearing waits until focus is won, so a refused start keeps the text. It comes before the
    // delegate's did-begin call, which therefore finds the field empty, and sends no change
    // notice.
    if (clearsOnBeginEditing_ && !text_.empty()) setText("");
    caret_.restart();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActions(EditingDidBegin);
    // Side views that depend on editing need their hidden flag worked out again.
    setNeedsLayout();
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto self = shared_from_this();
    // A refusal keeps the field first responder; a field that was not first responder has already
    // returned true.
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    View::resignFirstResponder();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActions(EditingDidEnd);
    setNeedsLayout();
    return true;
}

bool TextField::replace(TextRange range, const std::string& replacement) {
    auto self = shared_from_this();
    // Clamped before the delegate is asked, so it sees the range that will really be replaced.
    range = range.clampedTo(fnd::Utf16::length(text_));
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return false;
    text_ = fnd::Utf16::replace(text_, range, replacement);
    // The caret lands after the new text: replacing {1, 3} of "hello" with "a" gives "hao" and the
    // caret at 2.
    selection_ = {range.location + fnd::Utf16::length(replacement), 0};
    caret_.restart();
    // Fetched again, since the delegate may have changed during the call above.
    if (auto d = delegate()) d->textFieldDidChange(*this);
    sendActions(EditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) {
    if (!isEnabled()) return false;
    // With a selection the text takes its place; with none it goes in at the caret. The enabled
    // check is made by the callers, not by replace.
    return replace(selection_, text);
}

bool TextField::deleteBackward() {
    if (!isEnabled()) return false;
    TextRange range = selection_;
    if (range.length == 0) {
        if (range.location == 0) return false;
        // The whole character before the caret (both halves of a surrogate pair).
        std::string before = fnd::Utf16::slice(text_, {0, range.location});
        // The slice starts at 0, so a range found in it also holds in text_. After one letter and
        // a surrogate pair the caret is at 3 and the range is {1, 2}.
        range = fnd::Utf16::lastCharacter(before);
    }
    return replace(range, "");
}

// Changes neither text nor focus; a delegate that answers false also stops the action.
void TextField::pressReturn() {
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
    sendActions(EditingDidEndOnExit);
}

bool TextField::clearText() {
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
    // An empty field counts as cleared, without a change notice, though the delegate has been
    // asked.
    if (text_.empty()) return true;
    text_.clear();
    selection_ = {0, 0};
    if (auto d = delegate()) d->textFieldDidChange(*this);
    sendActions(EditingChanged);
    return true;
}

std::string TextField::displayedText() const {
    if (!secure_) return text_;
    std::string dots;
    // One dot for each UTF-16 unit, itself one unit long, so offsets in text_ also fit the dots. A
    // surrogate pair shows as two.
    for (int64_t i = 0, n = fnd::Utf16::length(text_); i < n; ++i) dots += "•";
    return dots;
}

bool TextField::sideViewShows(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never: return false;
        case TextFieldViewMode::Always: return true;
        case TextFieldViewMode::WhileEditing: return isEditing();
        case TextFieldViewMode::UnlessEditing: return !isEditing();
    }
    return false;
}

bool TextField::showsBox() const {
    return borderStyle_ != TextBorderStyle::None || !backgroundColor().isClear() || borderWidth() > 0;
}

Rect TextField::textRect() const {
    Rect r = bounds();
    // A field drawn as a box (its border style, or a background or border of its own) keeps its
    // text and placeholder off the box's edges; a side view takes the place of the margin on its
    // side.
    const double margin = showsBox() ? kTextMargin : 0;
    // Decided from the mode rather than the view's hidden flag, so the result is right even before
    // a layout has run.
    const bool left = leftView_ && sideViewShows(leftViewMode_);
    const bool right = rightView_ && sideViewShows(rightViewMode_);
    r = r.insetBy(EdgeInsets{0, left ? leftView_->frame().width() : margin, 0, right ? rightView_->frame().width() : margin});
    return r;
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    if (leftView_) {
        Rect f = leftView_->frame();
        // Only the position is set; the view's own size is kept and also decides how far textRect
        // moves the text.
        leftView_->setFrame({b.x(), b.midY() - f.height() / 2, f.width(), f.height()});
        leftView_->setHidden(!sideViewShows(leftViewMode_));
    }
    if (rightView_) {
        Rect f = rightView_->frame();
        rightView_->setFrame({b.maxX() - f.width(), b.midY() - f.height() / 2, f.width(), f.height()});
        rightView_->setHidden(!sideViewShows(rightViewMode_));
    }
}

Size TextField::sizeThatFits(Size) const {
    // The small subtraction keeps rounding noise from adding a whole unit: 20.0000000001 becomes
    // 20, not 21.
    double h = std::ceil(font_.lineHeight() - 1e-9);
    Size t = TextMeasurer::boundingSize(displayedText().empty() ? placeholder_ : displayedText(), font_, {0, 0});
    return {std::ceil(t.width - 1e-9), h};
}

void TextField::paint(Painter& painter) const {
    if (borderStyle_ == TextBorderStyle::RoundedRect) {
        painter.fillRect(bounds(), Color::white(), 5);
        painter.strokeRect(bounds(), Color::white(0.8), 0.5, 5);
    } else if (borderStyle_ == TextBorderStyle::Line || borderStyle_ == TextBorderStyle::Bezel) {
        painter.strokeRect(bounds(), Color::darkGray(), 1);
    }
    Rect r = textRect();
    double h = font_.lineHeight();
    Rect line{r.x(), r.midY() - h / 2, r.width(), h};
    TextLayoutOptions options{alignment_, LineBreakMode::Clip, 1};
    if (text_.empty()) {
        if (!placeholder_.empty()) drawPlaceholderInRect(painter, r);
    } else {
        painter.drawText(displayedText(), line, font_, textColor_, options);
    }
    // Painted last, over the text, and also in an empty field beside the placeholder.
    if (isFirstResponder()) caret_.paint(painter, caretRect(), r.x());
}

Rect TextField::caretRect() const {
    const Rect r = textRect();
    const double h = font_.lineHeight();
    const AttributedText text(displayedText());
    const TextLayoutOptions options{alignment_, LineBreakMode::Clip, 1};
    // A text wider than the field is laid out on one unwrapped line; the caret stays inside.
    const double natural = TextMeasurer::boundingSize(text, font_, {0, 0}, options).width;
    // Text that fits is laid out in the full width, so alignment moves the caret too. With a field
    // 100 wide, text 60 wide uses 100, while text 140 wide passes 0 and a caret at 140 is held at
    // 100. The caret marks the end of the selection.
    const Rect c = TextMeasurer::caretRect(text, font_, natural <= r.width() ? r.width() : 0, options,
                                           selection_.location + selection_.length);
    return {r.x() + std::min(c.x(), r.width()), r.midY() - h / 2, 0, h};
}

void TextField::drawPlaceholderInRect(Painter& painter, const Rect& r) const {
    double h = font_.lineHeight();
    // Uses the same centred line and options as the text, so typed text appears where the
    // placeholder was.
    painter.drawText(placeholder_, {r.x(), r.midY() - h / 2, r.width(), h}, font_, placeholderColor_,
                     {alignment_, LineBreakMode::Clip, 1});
}

// The point is not used: a tap asks for focus but does not place the caret.
void TextField::didTap(Point) { becomeFirstResponder(); }

}  // namespace ui
