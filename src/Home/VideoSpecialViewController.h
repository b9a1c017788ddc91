#pragma once

#include <cstdint>

#include "App/QAVBaseViewController.h"

namespace zarv {

// The video special topic, least form: its bar, the topic id and the page source it was opened
// with; the videos come with the full page.
class VideoSpecialViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // The video special topic to show.
    int64_t specialId() const { return specialId_; }
    void setSpecialId(int64_t v) { specialId_ = v; }
    // The page source (FromViewControllerType).
    uint64_t fromType() const { return fromType_; }
    void setFromType(uint64_t v) { fromType_ = v; }

private:
    int64_t specialId_ = 0;
    uint64_t fromType_ = 0;
};

}  // namespace zarv
