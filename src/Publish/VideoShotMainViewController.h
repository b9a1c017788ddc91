#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "App/QAVBaseViewController.h"
#include "ui/Image.h"

namespace zarv {

// The video recording page "视频拍摄", least form: the opener sets the campaign id and the
// receiver of the finished clip before pushing it; the page shows its bar with back.
class VideoShotMainViewController : public QAVBaseViewController {
public:
    // Receives the finished clip's file name and its cover picture.
    using ReturnMessage = std::function<void(const std::string& fileName, ui::ImagePtr cover)>;

    void viewDidLoad() override;

    int64_t isSendActNumber() const { return isSendActNumber_; }
    void setIsSendActNumber(int64_t actNumber) { isSendActNumber_ = actNumber; }
    const ReturnMessage& returnMessage() const { return returnMessage_; }
    void setReturnMessage(ReturnMessage block) { returnMessage_ = std::move(block); }

private:
    int64_t isSendActNumber_ = 0;
    ReturnMessage returnMessage_;
};

}  // namespace zarv
