#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {

class ImageView;
class Label;

// A row of a table view: a content view that pages put their views in, the standard labels and
// picture (made on first use), an accessory, and the selected and highlighted states.
class TableViewCell : public View {
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
    enum class SelectionStyle { None, Blue, Gray, Default };

    explicit TableViewCell(Style style = Style::Default, std::string reuseIdentifier = {});
    ~TableViewCell() override;

    Style style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }

    // Pages add their views here (also from a subclass's constructor).
    const std::shared_ptr<View>& contentView();
    std::shared_ptr<Label> textLabel();
    // Null for Style::Default, as on the phone.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    AccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(AccessoryType t);
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(const std::shared_ptr<View>& view);
    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle s) { selectionStyle_ = s; }
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const std::shared_ptr<View>& view);

    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);
    // The line under the row; the table view shows or hides it and sets its colour.
    const std::shared_ptr<View>& separatorView();

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);

    // Called before the table view hands the cell out again. Subclasses call the base.
    virtual void prepareForReuse();
    int prepareForReuseCount() const { return prepareForReuseCount_; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    // Puts the cell's own views into its tree. A view cannot hold subviews before a shared_ptr
    // owns it, so this runs on first use after construction; the table view calls it too.
    void attachOwnViews();

private:
    Style style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> accessoryIndicator_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> separatorView_;
    AccessoryType accessoryType_ = AccessoryType::None;
    SelectionStyle selectionStyle_ = SelectionStyle::Default;
    EdgeInsets separatorInset_{0, 15, 0, 0};
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    int prepareForReuseCount_ = 0;
    bool attached_ = false;
};

}  // namespace ui
