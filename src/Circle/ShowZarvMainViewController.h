#pragma once

#include <cstdint>

#include "App/QAVBaseViewController.h"

namespace zarv {

// The campaign home page, least form: its bar and the campaign id it was opened with; the
// entries and the sign-up come with the full page.
class ShowZarvMainViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // The campaign to show.
    int64_t actNumber() const { return actNumber_; }
    void setActNumber(int64_t v) { actNumber_ = v; }

private:
    int64_t actNumber_ = 0;
};

}  // namespace zarv
