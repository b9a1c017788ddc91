#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Value.h"
#include "ui/ViewController.h"
#include "Widgets/TagMoveTransitionProtocol.h"

namespace zarv {

// The post detail page. For now it shows its bar and remembers what it was opened with; the
// post itself is loaded by the full page.
class TieZiDetailViewController : public ui::ViewController, public TagMoveTransitionProtocol {
public:
    std::string className() const override { return "TieZiDetailViewController"; }
    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int64_t topicNumbel() const { return topicNumbel_; }
    void setTopicNumbel(int64_t id) { topicNumbel_ = id; }
    const fnd::Value& passTopicMessage() const { return passTopicMessage_; }
    void setPassTopicMessage(const fnd::Value& post);
    uint64_t fromType() const { return fromType_; }
    void setFromType(uint64_t type) { fromType_ = type; }
    bool needHidden() const { return needHidden_; }
    void setNeedHidden(bool v) { needHidden_ = v; }

    bool normalPOP() const override { return normalPOP_; }
    void setNormalPOP(bool v) { normalPOP_ = v; }

private:
    int64_t topicNumbel_ = 0;
    fnd::Value passTopicMessage_;
    uint64_t fromType_ = 0;
    bool needHidden_ = false;
    bool normalPOP_ = false;
};

}  // namespace zarv
