#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Core/TopicCategory.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// One round category button of the interest picker: a 60-point circle with the category's
// picture and its name below. A tap flips the selection, tells the callback and bounces the
// circle, showing the selected or unselected picture.
class InterestSelectBtnView : public ui::View {
public:
    static constexpr double kWidth = 60;
    static constexpr double kHeight = 85;

    using SelectAction = std::function<void(bool selected, const TopicCategory& category)>;

    // A button at point (its top-left corner) for the category.
    static std::shared_ptr<InterestSelectBtnView> initWithPoint(ui::Point point, const TopicCategory& messageDic);
    explicit InterestSelectBtnView(ui::Point point);

    void showSelfInView(const std::shared_ptr<ui::View>& parent);
    // The tap.
    void select();
    void selectSelfAnimate();

    void setSelectAction(SelectAction action) { selectAction_ = std::move(action); }
    bool isSelected() const { return selected_; }
    const TopicCategory& messageDic() const { return messageDic_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

private:
    void build(const TopicCategory& messageDic);

    TopicCategory messageDic_;
    std::string selectedImageName_, unselectedImageName_;
    std::shared_ptr<ui::View> circleView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    bool selected_ = false;
    SelectAction selectAction_;
};

}  // namespace zarv
