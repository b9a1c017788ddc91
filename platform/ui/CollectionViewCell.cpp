/*
 * Builds a cell's view stack: background at the bottom, selected background above it while
 * selected, content view on top. The stack is joined to the cell late, once a shared_ptr owns the
 * cell; until then the setters only store views and state, which attachOwnViews() later applies.
 */
#include "ui/CollectionViewCell.h"

namespace ui {

CollectionViewCell::CollectionViewCell(Rect frame) : View(frame) {
    contentView_ = std::make_shared<View>(Rect{0, 0, frame.width(), frame.height()});
}

void CollectionViewCell::attachOwnViews() {
    // weak_from_this() is expired while a constructor runs, so contentView() called there returns
    // the view unattached, and a later layout or superview change attaches it.
    if (attached_ || weak_from_this().expired()) return;
    attached_ = true;
    if (backgroundView_) addSubview(backgroundView_);
    if (selectedBackgroundView_ && selected_) addSubview(selectedBackgroundView_);
    addSubview(contentView_);
    setNeedsLayout();
}

const std::shared_ptr<View>& CollectionViewCell::contentView() {
    attachOwnViews();
    return contentView_;
}

void CollectionViewCell::setBackgroundView(const std::shared_ptr<View>& v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = v;
    if (v && attached_) insertSubview(v, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& v) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = v;
    // Reapplies the current state, so an already selected and attached cell shows the new view at
    // once.
    setSelected(selected_);
}

void CollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    if (!selectedBackgroundView_ || !attached_) return;
    if (selected && !selectedBackgroundView_->superview()) {
        insertSubviewBelow(selectedBackgroundView_, contentView_);
        selectedBackgroundView_->setFrame(bounds());
    } else if (!selected) {
        selectedBackgroundView_->removeFromSuperview();
    }
}

void CollectionViewCell::prepareForReuse() {
    ++prepareForReuseCount_;
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
    attachOwnViews();
    Rect b = bounds();
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

}  // namespace ui
