#pragma once

#include <cstdint>
#include <memory>

#include "Core/ChatShareCard.h"
#include "Core/PrivateChatMessageModel.h"
#include "Message/ChatPeerWait.h"
#include "Message/PrivateUserMessageModel.h"
#include "Widgets/QAVHeadButton.h"
#include "foundation/Notification.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

namespace zarv {

class AppEnvironment;

// A shared goods or campaign card (kind 6): the sender's avatar and nick, and in a frame pointing
// to the sender's side the picture, title, shop name, price in whole yuan, struck list price and
// sold text of the attachment ({img, title, hname, tprice, yprice, sold}). Opens nothing.
class QAVChatActShareCell : public ui::TableViewCell {
public:
    // The conversation page reuses its rows under this identifier.
    static constexpr const char* kReuseIdentifier = "QAVChatActShareCellID";

    static std::shared_ptr<QAVChatActShareCell> create();
    QAVChatActShareCell();

    void setUpQAVChatActShareCardCell(const std::shared_ptr<PrivateChatMessageModel>& message);
    static int32_t QAVChatActShareCardCellHeight() { return 175; }
    void setUserMessageWhitPrivateUser(const PrivateUserMessageModel& user);
    void notificationForPrivateUser(const fnd::Notification& notification);
    // "￥" and the whole yuan of a price in fen (the fen dropped).
    static std::string priceText(int64_t fen);

    std::shared_ptr<ui::ViewController> delegate() const { return delegate_.lock(); }
    // The conversation page; the row takes its environment (environmentOf) for the sender's record
    // and the avatar's tap.
    void setDelegate(const std::weak_ptr<ui::ViewController>& delegate);

private:
    void layout();
    void showSender(const PrivateChatMessageModel& message, bool own, double W);
    void showCard(const ChatShareCard& card, double textWidth);

    std::weak_ptr<ui::ViewController> delegate_;
    std::shared_ptr<AppEnvironment> environment_;
    std::shared_ptr<QAVHeadButton> headBtn_;
    std::shared_ptr<ui::Label> nickLab_;
    std::shared_ptr<ui::ImageView> bgImageView_;
    std::shared_ptr<ui::View> messageInfoView_;
    std::shared_ptr<ui::ImageView> contentImage_;
    std::shared_ptr<ui::Label> titleLab_;
    std::shared_ptr<ui::Label> hLab_;
    std::shared_ptr<ui::Label> p1Lab_;
    std::shared_ptr<ui::Label> p2Lab_;
    std::shared_ptr<ui::Label> sLab_;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::Label> lookLab_;
    std::shared_ptr<ui::ImageView> jianTouImageView_;
    std::shared_ptr<ui::Label> timeLab_;
    ChatPeerWait peerWait_;
};

}  // namespace zarv
