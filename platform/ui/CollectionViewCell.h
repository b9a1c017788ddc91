#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {

// An item of a collection view: a content view for the page's views, selected and highlighted
// states, and reuse.
class CollectionViewCell : public View {
public:
    explicit CollectionViewCell(Rect frame = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
    // Pages add their views here (also from a subclass's constructor).
    const std::shared_ptr<View>& contentView();
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<View>& v);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const std::shared_ptr<View>& v);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    // Called before the collection view hands the cell out again. Subclasses call the base.
    virtual void prepareForReuse();
    int prepareForReuseCount() const { return prepareForReuseCount_; }

    void layoutSubviews() override;
    void didMoveToSuperview() override { attachOwnViews(); }
    // Puts the content view into the cell (after construction; the collection view calls it).
    void attachOwnViews();

private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_, selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
    bool attached_ = false;
    int prepareForReuseCount_ = 0;
};

}  // namespace ui
