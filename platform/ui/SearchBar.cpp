/*
 * Puts a rounded text field on a tinted strip and passes the field's editing events to the bar's
 * own delegate. The constructor builds the field and the relay that listens to it, while
 * assemble() adds the field to the bar later, from whichever of the move, layout or focus calls
 * comes first. Layout then keeps the field centred vertically.
 */
#include "ui/SearchBar.h"

#include <algorithm>

namespace ui {

// The field's delegate, owned by the bar: turns the field's questions into the bar's.
class SearchBar::Relay : public TextFieldDelegate {
public:
    explicit Relay(SearchBar& bar) : bar_(bar) {}

    // With no delegate set, or one already gone, the answer is yes, so a bar without a delegate
    // stays editable.
    bool textFieldShouldBeginEditing(TextField&) override {
        auto d = bar_.delegate();
        return !d || d->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidBeginEditing(bar_);
    }
    bool textFieldShouldEndEditing(TextField&) override {
        auto d = bar_.delegate();
        return !d || d->searchBarShouldEndEditing(bar_);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidEndEditing(bar_);
    }
    void textFieldDidChange(TextField& field) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidChange(bar_, field.text());
    }
    // Returns true whether or not a delegate heard the search key.
    bool textFieldShouldReturn(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarSearchButtonClicked(bar_);
        return true;
    }

private:
    SearchBar& bar_;
};

SearchBar::SearchBar(Rect frame) : View(frame), barTint_(Color::rgba(201 / 255.0, 201 / 255.0, 206 / 255.0)) {
    setBackgroundColor(barTint_);
    field_ = std::make_shared<TextField>();
    field_->setBackgroundColor(Color::white());
    field_->setCornerRadius(5);
    field_->setClipsToBounds(true);
    field_->setFont(Font::systemFont(14));
    field_->setPlaceholderColor(Color::white(0.6));
    field_->setReturnKeyType(ReturnKeyType::Search);
    auto padding = std::make_shared<View>(Rect{0, 0, 10, 20});
    field_->setLeftView(padding);
    field_->setLeftViewMode(TextFieldViewMode::Always);
    relay_ = std::make_shared<Relay>(*this);
    field_->setDelegate(relay_);
}

// Safe to repeat: the superview check keeps the field from being added twice.
void SearchBar::assemble() {
    if (!field_->superview()) addSubview(field_);
}

void SearchBar::didMoveToSuperview() {
    View::didMoveToSuperview();
    assemble();
}

bool SearchBar::becomeFirstResponder() {
    // Focus may be asked for before any move or layout, so the field is put in the bar first.
    assemble();
    return field_->becomeFirstResponder();
}

SearchBar::~SearchBar() = default;

void SearchBar::setBarTintColor(Color c) {
    barTint_ = c;
    setBackgroundColor(c);
}

void SearchBar::layoutSubviews() {
    View::layoutSubviews();
    assemble();
    const Rect b = bounds();
    // At most 28 points high, with at least 4 above and below: a 44-point bar gives 28 at y 8, a
    // 30-point bar gives 22 at y 4. Tiny bars would make the size negative, hence the clamps to
    // zero below.
    const double h = std::min(28.0, b.height() - 8);
    field_->setFrame({8, (b.height() - h) / 2, std::max(0.0, b.width() - 16), std::max(0.0, h)});
}

}  // namespace ui
