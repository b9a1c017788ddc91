#pragma once

#include <cstdint>

#include "App/QAVBaseViewController.h"
#include "Widgets/TagMoveTransitionProtocol.h"

namespace zarv {

// The goods editorial page, least form: its bar and the goods id it was opened with. It takes
// part in the tag move; the editorial comes with the full page.
class ShangPinController : public QAVBaseViewController, public TagMoveTransitionProtocol {
public:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // NO from the start; nothing in the page changes it, so the tag-move pop always runs.
    bool normalPOP() const override { return normalPOP_; }
    void setNormalPOP(bool v) { normalPOP_ = v; }

    // The goods to show.
    int64_t tidNum() const { return tidNum_; }
    void setTidNum(int64_t v) { tidNum_ = v; }
    // The post the page was opened from (0 for none); handed to the sign-up flow.
    int64_t topicID() const { return topicID_; }
    void setTopicID(int64_t v) { topicID_ = v; }

private:
    int64_t tidNum_ = 0;
    int64_t topicID_ = 0;
    bool normalPOP_ = false;
};

}  // namespace zarv
