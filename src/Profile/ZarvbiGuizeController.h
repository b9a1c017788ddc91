#pragma once

#include <memory>

#include "Core/QAVBaseViewController.h"
#include "foundation/Value.h"

namespace zarv {

// "Zarv币攻略": the coin rules, numbered "1 : …", one 40-point line each.
class ZarvbiGuizeController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    void setupZarvbiViews();

    const fnd::Value& rules() const { return rules_; }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }

private:
    fnd::Value rules_ = fnd::Value::array();
    std::shared_ptr<ui::View> contentView_;
};

}  // namespace zarv
