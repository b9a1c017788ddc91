#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "ui/Image.h"

namespace zarv {

// What the video pages carry from the page that opened them on to the preview page: the campaign
// the clip is sent to (0 for none) and the receiver of the finished clip, which the preview page
// calls with the clip's file name and its cover picture.
class VideoHandoff {
public:
    using ReturnMessage = std::function<void(const std::string& fileName, ui::ImagePtr cover)>;

    int64_t isSendActNumber() const { return isSendActNumber_; }
    void setIsSendActNumber(int64_t actNumber) { isSendActNumber_ = actNumber; }
    const ReturnMessage& returnMessage() const { return returnMessage_; }
    void setReturnMessage(ReturnMessage block) { returnMessage_ = std::move(block); }

    // Gives the next page of the flow the campaign and, when one is set, the receiver.
    void handOn(VideoHandoff& next) const {
        next.setIsSendActNumber(isSendActNumber_);
        if (returnMessage_) next.setReturnMessage(returnMessage_);
    }

protected:
    ~VideoHandoff() = default;

private:
    int64_t isSendActNumber_ = 0;
    ReturnMessage returnMessage_;
};

}  // namespace zarv
