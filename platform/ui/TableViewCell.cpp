/*
 * Builds a table row from a content view, a separator and optional accessory and background views,
 * and places them by hand in layoutSubviews. The view setters put a view into the tree only once
 * attached_ is set; attachOwnViews adds the content, separator, accessory and background views
 * stored before that. Selection and highlight share one path, setSelected, which shows the
 * selected background while either flag is set.
 */
#include "ui/TableViewCell.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

namespace {

constexpr double kTableViewCellMargin = 15;
constexpr double kSeparatorHeight = 0.5;
// Width taken from the content view for the indicator: the 8 wide mark and its 15 margin leave a
// gap of 10.
constexpr double kIndicatorWidth = 33;

}  // namespace

TableViewCell::TableViewCell(Style style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    contentView_ = std::make_shared<View>(bounds());
    separatorView_ = std::make_shared<View>();
    separatorView_->setBackgroundColor(Color::hex(0xc8c7cc));
    separatorView_->setUserInteractionEnabled(false);
    setBackgroundColor(Color::white());
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::attachOwnViews() {
    // Returning with attached_ still false while no shared_ptr owns the cell lets a later call do
    // the work. Once it is set, further calls add nothing twice.
    if (attached_ || weak_from_this().expired()) return;
    attached_ = true;
    if (backgroundView_) insertSubview(backgroundView_, 0);
    addSubview(contentView_);
    addSubview(separatorView_);
    if (accessoryView_) addSubview(accessoryView_);
    if (accessoryIndicator_) addSubview(accessoryIndicator_);
    setNeedsLayout();
}

// In a subclass's constructor this returns the same view, not yet in the cell's tree; views added
// to it then are kept.
const std::shared_ptr<View>& TableViewCell::contentView() {
    attachOwnViews();
    return contentView_;
}

const std::shared_ptr<View>& TableViewCell::separatorView() {
    attachOwnViews();
    return separatorView_;
}

void TableViewCell::didMoveToSuperview() {
    attachOwnViews();
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        // Goes through contentView_, not contentView(), so asking for a label does not attach the
        // cell's views.
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (style_ == Style::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setTextColor(Color::gray());
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        // Index 0 keeps the picture ahead of the labels in subview order, whichever is asked for
        // first.
        contentView_->insertSubview(imageView_, 0);
        setNeedsLayout();
    }
    return imageView_;
}

// One 8 by 13 view serves each type but None, so a change between two such types keeps it.
void TableViewCell::setAccessoryType(AccessoryType t) {
    accessoryType_ = t;
    if (t == AccessoryType::None) {
        if (accessoryIndicator_) accessoryIndicator_->removeFromSuperview();
        accessoryIndicator_.reset();
    } else if (!accessoryIndicator_) {
        accessoryIndicator_ = std::make_shared<View>(Rect{0, 0, 8, 13});
        accessoryIndicator_->setUserInteractionEnabled(false);
        if (attached_) addSubview(accessoryIndicator_);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(const std::shared_ptr<View>& view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = view;
    if (view && attached_) addSubview(view);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(const std::shared_ptr<View>& view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (view && attached_) insertSubview(view, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = view;
    // Sits right after the background view, or first when there is none, and so ahead of the
    // content view. A cell neither selected nor highlighted leaves the adding to setSelected.
    if (view && (selected_ || highlighted_) && attached_) insertSubview(view, backgroundView_ ? 1 : 0);
    setNeedsLayout();
}

void TableViewCell::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    if (selectedBackgroundView_ && selectionStyle_ != SelectionStyle::None) {
        // Either flag keeps the view: ending the highlight of a selected cell leaves it in place.
        // The superview check below avoids a second insert.
        bool show = selected_ || highlighted_;
        if (show && !selectedBackgroundView_->superview() && attached_) {
            insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
            // Sized at once, since this method asks for no layout itself.
            selectedBackgroundView_->setFrame(bounds());
        } else if (!show) {
            selectedBackgroundView_->removeFromSuperview();
        }
    }
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    highlighted_ = highlighted;
    // Runs the virtual setSelected with the selection unchanged, so overrides of it see highlight
    // changes too. An override that calls setHighlighted would recurse.
    setSelected(selected_, animated);
}

void TableViewCell::setEditing(bool editing, bool) {
    editing_ = editing;
    setNeedsLayout();
}

// Resets only selection and highlight. Text, picture, accessory and the editing flag stay, so
// whoever fills a reused cell must set or clear them.
void TableViewCell::prepareForReuse() {
    ++prepareForReuseCount_;
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::layoutSubviews() {
    attachOwnViews();
    Rect b = bounds();
    double w = b.width(), h = b.height();
    bool separator = !separatorView_->isHidden();
    // A row 44 high gives its content 43.5 with the separator shown and 44 with it hidden.
    double contentHeight = separator ? std::max(0.0, h - kSeparatorHeight) : h;

    double accessoryWidth = 0;
    // An accessory view wins over the indicator and keeps its own size. In a cell 320 wide, one 20
    // wide starts at 285, just where the content view ends.
    if (accessoryView_) {
        Rect f = accessoryView_->frame();
        accessoryWidth = f.width() + kTableViewCellMargin;
        accessoryView_->setFrame({w - kTableViewCellMargin - f.width(), (contentHeight - f.height()) / 2, f.width(), f.height()});
    } else if (accessoryIndicator_) {
        accessoryWidth = kIndicatorWidth;
        accessoryIndicator_->setFrame({w - kTableViewCellMargin - 8, (contentHeight - 13) / 2, 8, 13});
    }
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    contentView_->setFrame({0, 0, std::max(0.0, w - accessoryWidth), contentHeight});
    // Measured from the cell's width, not the content view's, so the line also runs under the
    // accessory.
    separatorView_->setFrame({separatorInset_.left, h - kSeparatorHeight,
                              std::max(0.0, w - separatorInset_.left - separatorInset_.right), kSeparatorHeight});

    // Read after the content view got its new frame; the picture and labels are placed in its
    // coordinates.
    double cw = contentView_->bounds().width();
    double x = kTableViewCellMargin;
    if (imageView_ && !imageView_->isHidden()) {
        Size s = imageView_->sizeThatFits({cw, contentHeight});
        s.height = std::min(s.height, contentHeight);
        imageView_->setFrame({kTableViewCellMargin, (contentHeight - s.height) / 2, s.width, s.height});
        // A picture 30 wide moves the text from 15 to 60; one that fits to zero width leaves it at
        // 15.
        if (s.width > 0) x = kTableViewCellMargin + s.width + kTableViewCellMargin;
    }
    double right = cw - kTableViewCellMargin;
    double avail = std::max(0.0, right - x);
    switch (style_) {
    case Style::Default:
        if (textLabel_) textLabel_->setFrame({x, 0, avail, contentHeight});
        break;
    case Style::Subtitle:
        if (textLabel_) textLabel_->setFrame({x, 0, avail, contentHeight * 0.55});
        if (detailTextLabel_) detailTextLabel_->setFrame({x, contentHeight * 0.55, avail, contentHeight * 0.45});
        break;
    case Style::Value1:
        if (textLabel_) textLabel_->setFrame({x, 0, avail / 2, contentHeight});
        if (detailTextLabel_) detailTextLabel_->setFrame({x + avail / 2, 0, avail / 2, contentHeight});
        break;
    case Style::Value2:
        if (textLabel_) textLabel_->setFrame({x, 0, avail / 3, contentHeight});
        // With 300 available the title gets 100, and the detail starts 106 after x and is 194
        // wide, ending at the same right edge.
        if (detailTextLabel_) detailTextLabel_->setFrame({x + avail / 3 + 6, 0, std::max(0.0, avail * 2 / 3 - 6), contentHeight});
        break;
    }
}

}  // namespace ui
