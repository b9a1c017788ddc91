#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/PrivateChatMessageModel.h"
#include "Message/ChatPeerWait.h"
#include "Message/PrivateUserMessageModel.h"
#include "Message/QAVChatMessageBaseCellDeleaget.h"
#include "Widgets/QAVHeadButton.h"
#include "foundation/Notification.h"
#include "ui/ActivityIndicator.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

namespace zarv {

class AppEnvironment;

// The common frame of a message row of the conversation page: the sender's avatar (own messages
// on the right), the bubble drawn around a content view that the subclass places, the time line
// under the bubble (or the failure text of a failed own message), and for own messages the
// sending spinner or the failed mark, whose tap sends the message again through the delegate.
// W below is the row's width.
class QAVChatMessageBaseCell : public ui::TableViewCell {
public:
    // Cap insets of the bubble pictures.
    static ui::EdgeInsets bubbleInsets() { return {26, 10, 5, 10}; }

    explicit QAVChatMessageBaseCell(std::string reuseIdentifier);
    ~QAVChatMessageBaseCell() override;

    // The delegate: the conversation page, a view controller that answers
    // QAVChatMessageBaseCellDeleaget. setdelegate also gives the avatar the page's navigation, and
    // the row the page's environment (environmentOf): without it the row shows what its message
    // carries and asks nothing of the environment.
    std::shared_ptr<ui::ViewController> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ui::ViewController>& delegate) { delegate_ = delegate; }
    void setdelegate(const std::weak_ptr<ui::ViewController>& delegate);

    // Time line and avatar of a message.
    void setUserMessageWhitPrivate(const PrivateChatMessageModel& message);
    // Places and loads the avatar; false when the address is empty (the avatar is cleared).
    bool setFace(const fnd::Value& head, const fnd::Value& nick, int64_t uid);
    void setUserMessageWhitPrivateUser(const PrivateUserMessageModel& user);
    void notificationForPrivateUser(const fnd::Notification& notification);
    void updateTimeLab(const std::string& text);
    // Draws the bubble and the marks around a placed content view.
    void updateUI(const ui::View& content, bool fromIsSelf, int32_t local, double margin, bool isPic);
    void updateUI(const ui::View& content, bool fromIsSelf, int32_t local) { updateUI(content, fromIsSelf, local, 10, false); }
    // The failed mark's target: sends the row's message again when the delegate answers sendAgain.
    void sendAgainTheChatMessage();
    // A reused row has its hidden marks where a new row has them.
    void prepareForReuse() override;

    // The message the row shows.
    const std::shared_ptr<PrivateChatMessageModel>& baseModel() const { return baseModel_; }
    const std::shared_ptr<ui::ImageView>& qiPaoImageView() const { return qiPaoImageView_; }
    // The peer whose record the row waits for (0: none).
    int64_t waitingForUID() const { return peerWait_.waitingFor(); }

    static bool isSelf(int64_t uid);

protected:
    // The environment of the page the row was handed (setdelegate); null without one.
    const std::shared_ptr<AppEnvironment>& environment() const { return environment_; }
    // Keeps the row's message and shows its time and avatar; false without a message. Subclasses
    // call it first.
    bool takeMessage(const std::shared_ptr<PrivateChatMessageModel>& message);

private:
    void wireActions();

    bool actionsWired_ = false;
    std::weak_ptr<ui::ViewController> delegate_;
    std::shared_ptr<AppEnvironment> environment_;
    std::shared_ptr<PrivateChatMessageModel> baseModel_;
    std::shared_ptr<QAVHeadButton> faceBtn_;
    std::shared_ptr<ui::Label> timeLab_;
    std::shared_ptr<ui::ImageView> qiPaoImageView_;
    std::shared_ptr<ui::ImageView> qiPaoImageView2_;
    std::shared_ptr<ui::ActivityIndicator> sendWaitView_;
    std::shared_ptr<ui::Button> sendFailedView_;
    ChatPeerWait peerWait_;
};

}  // namespace zarv
