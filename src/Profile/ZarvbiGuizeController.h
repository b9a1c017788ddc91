#pragma once

#include <memory>
#include <vector>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "foundation/Value.h"

namespace zarv {

// "Zarv币攻略": the coin rules, numbered "1 : …", one 40-point line each.
class ZarvbiGuizeController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // The rules' texts (an element that is not a text reads as an empty one).
    const std::vector<std::string>& rules() const { return rules_; }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }

private:
    void setupZarvbiViews();

    std::vector<std::string> rules_;
    std::shared_ptr<ui::View> contentView_;
};

}  // namespace zarv
