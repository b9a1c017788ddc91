#pragma once

#include "App/QAVBaseViewController.h"

namespace zarv {

// The drafts page "草稿箱", least form: its bar with back.
class DraftViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;
    void btnLeft() override;
};

}  // namespace zarv
