#pragma once

#include <cstdint>

#include "App/QAVBaseViewController.h"
#include "Widgets/TagMoveTransitionProtocol.h"

namespace zarv {

// The post special topic, least form: its bar and the topic id it was opened with. It takes part
// in the tag move; the topic's posts come with the full page.
class TopicSpecialViewController : public QAVBaseViewController, public TagMoveTransitionProtocol {
public:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // NO from the start; nothing in the page changes it, so the tag-move pop always runs.
    bool normalPOP() const override { return normalPOP_; }
    void setNormalPOP(bool v) { normalPOP_ = v; }

    // The special topic to show.
    int64_t themeId() const { return themeId_; }
    void setThemeId(int64_t v) { themeId_ = v; }

private:
    int64_t themeId_ = 0;
    bool normalPOP_ = false;
};

}  // namespace zarv
