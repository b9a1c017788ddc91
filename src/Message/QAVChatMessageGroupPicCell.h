#pragma once

#include <memory>
#include <string>

#include "Message/QAVChatMessageBaseCell.h"

namespace zarv {

// A picture message (kinds 2, 7 and 8): a thumbnail under a hollow bubble outline, read from the
// local file while the message is sending or failed, else loaded from the `small` address of the
// attachment; a tap opens the `big` picture full screen over the page, a tap there closes it.
class QAVChatMessageGroupPicCell : public QAVChatMessageBaseCell {
public:
    // The conversation page reuses its rows under this identifier.
    static constexpr const char* kReuseIdentifier = "QAVChatMessageGroupPicCellID";
    static constexpr double kViewerDuration = 0.3;

    QAVChatMessageGroupPicCell();

    void showQAVChatMessagePrivatePicCellForModel(const std::shared_ptr<PrivateChatMessageModel>& message);
    static int32_t returnCellHeight() { return 200; }
    void updateExContent(const fnd::Value& excontent, int64_t fromUid, int32_t local);
    // Width from the picture's aspect: 150 × w / h, at least 70, at most the row's width − 155
    // (also without a usable size); 150 high at top 20 beside the avatar.
    void updatePicBtnForImage(const ui::ImagePtr& image, int64_t fromUid);
    static double thumbnailWidth(ui::Size pictureSize, double rowWidth);
    void showBigPic();
    void showSamllPic();

private:
    std::shared_ptr<ui::ImageView> picImageView_;
    std::string picBigURL_;
    ui::Rect oldRect_;
    std::shared_ptr<ui::ImageView> bigView_;
};

}  // namespace zarv
