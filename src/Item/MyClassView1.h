#pragma once

#include <memory>

#include "Core/TopicCategory.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// One category of the category grid: its title over a one-line description, with a thin divider
// at its left edge.
class MyClassView1 : public ui::View {
public:
    // The entry with its three parts (the way to make one).
    static std::shared_ptr<MyClassView1> create();
    explicit MyClassView1(ui::Rect frame = {});

    const TopicCategory& dict() const { return dict_; }
    void setDict(const TopicCategory& category) { dict_ = category; }

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& desLabel() const { return desLabel_; }
    const std::shared_ptr<ui::View>& shuxianView() const { return shuxianView_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titleLabel_, desLabel_;
    std::shared_ptr<ui::View> shuxianView_;
    TopicCategory dict_;
};

}  // namespace zarv
