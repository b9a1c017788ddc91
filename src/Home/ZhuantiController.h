#pragma once

#include <cstdint>

#include "App/QAVBaseViewController.h"

namespace zarv {

// The goods special topic, least form: its bar and the topic id it was opened with; the topic's
// goods come with the full page.
class ZhuantiController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // The special topic to show.
    int64_t themeidNum() const { return themeidNum_; }
    void setThemeidNum(int64_t v) { themeidNum_ = v; }

private:
    int64_t themeidNum_ = 0;
};

}  // namespace zarv
