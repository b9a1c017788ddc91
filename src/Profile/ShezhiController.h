#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"
#include "ui/Image.h"

namespace zarv {

// The settings page "设置", least form: its bar with back.
class ShezhiController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // Opened from the Me page as the root of its own modal navigation controller.
    bool isFirst() const { return isFirst_; }
    void setIsFirst(bool v) { isFirst_ = v; }
    // The picture the page lies on (the dimmed, blurred screen under it), drawn from its top-left
    // corner behind everything else.
    void setBackdropImage(const ui::ImagePtr& image);
    const std::shared_ptr<ui::ImageView>& backdropView() const { return backdropView_; }

private:
    bool isFirst_ = false;
    std::shared_ptr<ui::ImageView> backdropView_;
};

}  // namespace zarv
