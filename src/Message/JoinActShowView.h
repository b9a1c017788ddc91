#pragma once

#include <cstdint>
#include <memory>

#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace zarv {

// A 35-point card naming someone who joined an activity: avatar and text on a dark strip. The
// input bar slides it up above itself for a while. A tap on it does nothing yet.
class JoinActShowView : public ui::View {
public:
    static constexpr double kHeight = 35;
    static constexpr const char* kPlaceholder = "默认图100.png";

    // From {head, content}, for the page and group, as wide as the view it is shown in.
    static std::shared_ptr<JoinActShowView> joinActViewFor(const fnd::Value& record,
                                                           const std::shared_ptr<ui::ViewController>& vc, int64_t gid,
                                                           double width);

    void actionSelf() {}

private:
    void build(const fnd::Value& record, double width);

    int64_t gid_ = 0;
    std::weak_ptr<ui::ViewController> vc_;
    std::shared_ptr<ui::ImageView> headView_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Button> button_;
};

}  // namespace zarv
