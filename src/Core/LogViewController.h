#pragma once

#include <memory>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "ui/TextView.h"

namespace zarv {

// Shows the upload log (Documents/Logs/videoUpLoadLog) as it was when the page loaded; the bar's
// right button "清楚输出" deletes the log and closes the page.
class LogViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;
    void btnRight() override;

private:
    void setupLogShow();

    std::shared_ptr<ui::TextView> textView_;
};

}  // namespace zarv
