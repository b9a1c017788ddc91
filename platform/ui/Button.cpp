/*
 * Keeps titles, colours and pictures in a map keyed by control state and shows the current state's
 * set through a label and an image view, made when first needed. Setters store a value and end in
 * updateContent(), which pushes the current values into those subviews and requests layout. The
 * layout pass syncs them again and places both with layoutParts(), which titleRect() and
 * imageRect() share. The background picture has no subview; paint() draws it. Loads by URL carry a
 * generation number, so an outdated result is dropped.
 */
#include "ui/Button.h"

#include <cmath>

#include "ui/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Painter.h"
#include "ui/TextMeasurer.h"

namespace ui {

namespace {

const Color kSystemTint = Color::hex(0x007AFF);

}  // namespace

Button::Button(Rect frame, ButtonType type) : Control(frame), type_(type) {}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return std::make_shared<Button>(Rect{}, type); }

// The state is matched as a whole, not bit by bit: Highlighted | Disabled does not find the entry
// stored for Highlighted. On null the callers go on to Normal.
const Button::StateContent* Button::content(uint32_t state) const {
    auto it = states_.find(state);
    return it == states_.end() ? nullptr : &it->second;
}

std::string Button::titleForState(uint32_t state) const {
    // An empty string set for this state still counts as its title, so the search stops here
    // instead of showing the normal title.
    if (auto c = content(state); c && c->title) return *c->title;
    if (auto c = content(state); c && c->attributedTitle) return c->attributedTitle->string();
    if (auto c = content(Normal); c && c->title) return *c->title;
    if (auto c = content(Normal); c && c->attributedTitle) return c->attributedTitle->string();
    return {};
}

Color Button::titleColorForState(uint32_t state) const {
    if (auto c = content(state); c && c->titleColor) return *c->titleColor;
    if (auto c = content(Normal); c && c->titleColor) {
        return *c->titleColor;
    }
    if (type_ == ButtonType::System) {
        if (state & Disabled) return Color::gray();
        return (state & Highlighted) ? kSystemTint.withAlpha(0.2) : kSystemTint;
    }
    return Color::white();
}

std::optional<AttributedText> Button::attributedTitleForState(uint32_t state) const {
    // A state with its own plain title stops here and returns its unset attributedTitle; otherwise
    // the normal state's attributed title would replace the plain one.
    if (auto c = content(state); c && (c->attributedTitle || c->title)) return c->attributedTitle;
    if (auto c = content(Normal)) return c->attributedTitle;
    return std::nullopt;
}

ImagePtr Button::imageForState(uint32_t state) const {
    // Storing a null picture for a state has the same effect as storing none: the normal picture
    // shows.
    if (auto c = content(state); c && c->image) return c->image;
    if (auto c = content(Normal)) return c->image;
    return nullptr;
}

ImagePtr Button::backgroundImageForState(uint32_t state) const {
    if (auto c = content(state); c && c->backgroundImage) return c->backgroundImage;
    if (auto c = content(Normal)) return c->backgroundImage;
    return nullptr;
}

void Button::setTitle(const std::string& title, uint32_t state) {
    states_[state].title = title;
    // A state holds a plain or an attributed title, not both. setAttributedTitle() does the
    // reverse, so the last call wins.
    states_[state].attributedTitle.reset();
    updateContent();
}

void Button::setTitleColor(Color color, uint32_t state) {
    states_[state].titleColor = color;
    updateContent();
}

void Button::setAttributedTitle(const AttributedText& title, uint32_t state) {
    states_[state].attributedTitle = title;
    states_[state].title.reset();
    updateContent();
}

void Button::setImage(ImagePtr image, uint32_t state) {
    states_[state].image = std::move(image);
    // Raising the count makes a load still under way for this state's picture fail its generation
    // check, so it cannot overwrite this one. In the key, false stands for the picture and true
    // for the background.
    urlGenerations_[{state, false}]++;
    updateContent();
}

void Button::setBackgroundImage(ImagePtr image, uint32_t state) {
    states_[state].backgroundImage = std::move(image);
    urlGenerations_[{state, true}]++;
    updateContent();
}

std::shared_ptr<Label> Button::titleLabel() {
    if (!titleLabel_) {
        // titleLabel_ must be set before updateContent() below, because syncParts() calls
        // titleLabel() while it is null and could recurse without end.
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setFont(Font::systemFont(type_ == ButtonType::System ? 15 : 18));
        titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
        addSubview(titleLabel_);
        updateContent();
    }
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::Center);
        addSubview(imageView_);
        updateContent();
    }
    return imageView_;
}

void Button::syncParts() {
    // The sub-parts exist once the button shows a title or a picture (or someone asked for them).
    // (Not while a subclass's constructor runs: there is no shared pointer to hang them on yet.)
    uint32_t s = state();
    bool owned = !weak_from_this().expired();
    if (owned && !titleLabel_ && !titleForState(s).empty()) titleLabel();
    if (owned && !imageView_ && imageForState(s)) imageView();
    if (titleLabel_) {
        if (auto attributed = attributedTitleForState(s)) titleLabel_->setAttributedText(*attributed);
        else titleLabel_->setText(titleForState(s));
        titleLabel_->setTextColor(titleColorForState(s));
    }
    if (imageView_) {
        imageView_->setImage(imageForState(s));
        imageView_->setHighlighted(false);
    }
}

void Button::updateContent() {
    syncParts();
    setNeedsLayout();
}

void Button::setEnabled(bool enabled) {
    // The base class goes first, since updateContent() reads state() and must see the new value.
    Control::setEnabled(enabled);
    updateContent();
}

void Button::setSelected(bool selected) {
    Control::setSelected(selected);
    updateContent();
}

void Button::setHighlighted(bool highlighted) {
    if (ignoresHighlight_) return;
    Control::setHighlighted(highlighted);
    updateContent();
}

void Button::setImageWithURL(const std::string& url, uint32_t state, ImagePtr placeholder, URLCompletion completion) {
    // A picture already in memory shows at once (see ImageView::setImageWithURL).
    auto known = url.empty() ? nullptr : ImageCache::shared()->imageFromMemory(url);
    setImage(known ? std::move(known) : std::move(placeholder), state);
    // Read after setImage(), which raises the count itself. A first call gets 1; a second for the
    // same state gets 2, so the first result no longer matches and is dropped.
    uint64_t generation = urlGenerations_[{state, false}];
    std::weak_ptr<View> weak = weak_from_this();
    ImageCache::shared()->loadImage(url, [=](ImagePtr image, const std::string& error) {
        auto self = std::static_pointer_cast<Button>(weak.lock());
        if (self && image && self->urlGenerations_[{state, false}] == generation) {
            self->states_[state].image = image;
            self->updateContent();
        }
        // Runs even if the button is gone or the result is outdated. The image may be null here,
        // in which case the placeholder was kept.
        if (completion) completion(image, error, url);
    });
}

void Button::setBackgroundImageWithURL(const std::string& url, uint32_t state, ImagePtr placeholder,
                                       URLCompletion completion) {
    auto known = url.empty() ? nullptr : ImageCache::shared()->imageFromMemory(url);
    setBackgroundImage(known ? std::move(known) : std::move(placeholder), state);
    // Counted under its own key, so picture and background loads of one state do not cancel each
    // other.
    uint64_t generation = urlGenerations_[{state, true}];
    std::weak_ptr<View> weak = weak_from_this();
    ImageCache::shared()->loadImage(url, [=](ImagePtr image, const std::string& error) {
        auto self = std::static_pointer_cast<Button>(weak.lock());
        if (self && image && self->urlGenerations_[{state, true}] == generation) {
            self->states_[state].backgroundImage = image;
            self->updateContent();
        }
        if (completion) completion(image, error, url);
    });
}

Rect Button::contentRect() const { return bounds().insetBy(contentEdgeInsets_); }

Size Button::titleSize() const {
    // An existing label measures itself. Before that, the text is measured with the font sizes
    // titleLabel() would set; the two places must agree, or the size would jump once the label is
    // made.
    if (titleLabel_) return titleLabel_->text().empty() ? Size{0, 0} : titleLabel_->sizeThatFits({0, 0});
    std::string title = currentTitle();
    if (title.empty()) return {0, 0};
    Size s = TextMeasurer::boundingSize(title, Font::systemFont(type_ == ButtonType::System ? 15 : 18), {0, 0});
    // The tiny subtraction keeps rounding noise from adding a point: 40.0000000001 gives 40, while
    // 40.2 still gives 41.
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

Size Button::imageSize() const {
    auto image = imageForState(state());
    return image ? image->size() : Size{0, 0};
}

// The parts form one block. With content 100 wide from x 0, a picture 20 wide and a title 40 wide,
// total is 60, so the centred block starts at 50 - 30 = 20 and the title at 40. A title 90 wide is
// first cut to 80.
void Button::layoutParts(Rect& imageRect, Rect& titleRect) const {
    Rect c = contentRect();
    Size is = imageSize();
    Size ts = titleSize();
    // The title gives way to the picture when both do not fit.
    ts.width = std::max(0.0, std::min(ts.width, c.width() - is.width));
    ts.height = std::min(ts.height, std::max(0.0, c.height()));
    double total = is.width + ts.width;
    double x = c.x();
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Left: x = c.x(); break;
        case ContentHorizontalAlignment::Right: x = c.maxX() - total; break;
        default: x = c.midX() - total / 2; break;
    }
    auto yFor = [&](double h) {
        switch (contentVerticalAlignment()) {
            case ContentVerticalAlignment::Top: return c.y();
            case ContentVerticalAlignment::Bottom: return c.maxY() - h;
            default: return c.midY() - h / 2;
        }
    };
    imageRect = {x, yFor(is.height), is.width, is.height};
    titleRect = {x + is.width, yFor(ts.height), ts.width, ts.height};
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill && is.width == 0) titleRect = {c.x(), titleRect.y(), c.width(), ts.height};
    // Edge insets move each part: centred parts by half the difference of opposite insets (their
    // rectangle shrinks on both sides), edge-aligned parts by the inset on their side.
    auto shift = [&](Rect r, const EdgeInsets& e) {
        double dx = contentHorizontalAlignment() == ContentHorizontalAlignment::Left    ? e.left - e.right
                    : contentHorizontalAlignment() == ContentHorizontalAlignment::Right ? -(e.right - e.left)
                                                                                        : (e.left - e.right) / 2;
        double dy = (e.top - e.bottom) / 2;
        return r.offsetBy(dx, dy);
    };
    // Both parts are already placed, so moving one does not push the other, and their sizes stay
    // as computed.
    imageRect = shift(imageRect, imageEdgeInsets_);
    titleRect = shift(titleRect, titleEdgeInsets_);
}

Rect Button::titleRect() const {
    Rect i, t;
    layoutParts(i, t);
    return t;
}

Rect Button::imageRect() const {
    Rect i, t;
    layoutParts(i, t);
    return i;
}

void Button::layoutSubviews() {
    syncParts();
    Rect i, t;
    layoutParts(i, t);
    if (imageView_) imageView_->setFrame(i);
    if (titleLabel_) titleLabel_->setFrame(t);
}

// The offered size is ignored, and of the insets only the content ones count. A 20 by 20 picture,
// a 50 by 18 title and content insets of 5 above and below and 10 at each side give 90 by 30.
Size Button::sizeThatFits(Size) const {
    Size is = imageSize(), ts = titleSize();
    double w = is.width + ts.width + contentEdgeInsets_.left + contentEdgeInsets_.right;
    double h = std::max(is.height, ts.height) + contentEdgeInsets_.top + contentEdgeInsets_.bottom;
    // The minimum applies after the insets and only with a title, so a System button showing just
    // a picture can be lower.
    if (type_ == ButtonType::System && ts.height > 0) h = std::max(h, 30.0);
    return {std::ceil(w - 1e-9), std::ceil(h - 1e-9)};
}

void Button::paint(Painter& painter) const {
    if (auto bg = currentBackgroundImage()) painter.drawViewImage(*bg, bounds(), ContentMode::ScaleToFill);
}

}  // namespace ui
