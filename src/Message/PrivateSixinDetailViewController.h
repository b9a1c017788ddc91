#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Message/LY_UnifiedChatInputBoxViewDelegate.h"
#include "Core/PrivateChatMessageModel.h"
#include "Core/ServerChatMessage.h"
#include "Core/User.h"
#include "Message/PrivateUserMessageModel.h"
#include "Message/QAVChatMessageBaseCellDeleaget.h"
#include "Message/QAVDatabaseUtil.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

// One private conversation: the messages between the signed-in user and one peer from the chat
// store, oldest at the top, twenty more at each pull past the top. Sends texts, pictures and voice
// notes (each through its own send operation), resends failed messages after asking, copies
// texts, appends messages pushed while it is open, and marks the conversation read when it comes
// on screen and when it leaves.
//
// Local ids (the send times) strictly increase on the page: each is at least the last one issued
// and the newest loaded time plus one, and at least now (whole seconds × 1000); a picture adds the
// number of pictures sent before it from the page.
class LY_UnifiedChatInputBoxView;
class QAVChatMessageGroupTextCell;

class PrivateSixinDetailViewController : public QAVBaseViewController,
                                         public ui::TableViewDataSource,
                                         public QAVChatMessageBaseCellDeleaget,
                                         public LY_UnifiedChatInputBoxViewDelegate {
public:
    // The kinds the input bar hands over.
    enum SendKind : int32_t { kSendText = 0, kSendPicture = 1, kSendSound = 2 };
    static constexpr int64_t kPageSize = 20;
    static constexpr double kFollowMargin = 50;

    // "GetNewOneMessageWhitPrivate_<peer>" (object: the pushed message).
    static std::string pushedMessageNotificationName(int64_t peer);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void btnLeft() override;

    int64_t touid() const { return touid_; }
    void setTouid(int64_t uid) { touid_ = uid; }
    void setToUserNick(std::optional<std::string> nick) { toUserNick_ = std::move(nick); }
    void setPUser(std::shared_ptr<PrivateUserMessageModel> user) { pUser_ = std::move(user); }
    // An empty conversation opens with the advisor's greeting from the peer.
    void setIsZinxun(bool greets) { isZinxun_ = greets; }
    // Context ids that go with every text sent from the page (as popid and aid), when above 0.
    void setFromPopId(int64_t id) { fromPopId_ = id; }
    void setFromAId(int64_t id) { fromAId_ = id; }
    // Peers and messages the opener already has (the server's records): stored first, then the
    // page loads from the store.
    void setCarryUsers(RecordList<User> users) { carryUsers_ = std::move(users); }
    void setCarryMessages(RecordList<ServerChatMessage> messages) { carryMessages_ = std::move(messages); }

    // The input bar's requests: a finished message, and how far the bar stands above its rest.
    void sendMessageWhit(int kind, const std::string& data, const fnd::Value& other) override;
    void changeTableViewBottom(int h, double duration) override;

    // Rows. A card row's further cards lead nowhere from this page: their taps go unanswered.
    void sendAgain(const std::shared_ptr<PrivateChatMessageModel>& message) override;

    // Table.
    int64_t numberOfRows(ui::TableView&, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath path) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    const std::vector<std::shared_ptr<PrivateChatMessageModel>>& messageArray() const { return messageArray_; }

private:
    // Copy, offered on text rows only: the row's text goes to the general pasteboard.
    bool canCopyRow(int64_t row) const;
    bool copyRow(int64_t row);

    // The edit menu with "拷贝" over a text row's bubble (what a long press on it opens).
    void showCopyMenu(QAVChatMessageGroupTextCell& cell);

    void loadPrivateMessage(bool showDown);
    void loadPrivateMessageMoreWihtCount(int64_t count);
    void setupRead();

    // The row's height for the message in a list W wide.
    static int32_t heightFor(const PrivateChatMessageModel& message, double W);

    int64_t selfUid() const;
    void replaceMessages(std::vector<std::shared_ptr<PrivateChatMessageModel>> newestFirst);
    std::optional<ChatMessageKey> oldestShown() const;
    void loadOlderPage();
    void olderPageArrived(std::optional<ChatMessageKey> readBelow,
                          std::vector<std::shared_ptr<PrivateChatMessageModel>> older);
    void updateMyTableViewAndSowDown(bool showDown);
    void pushedMessage(const fnd::Notification& notification);
    void soundPlayOver(const fnd::Notification& notification);
    void showDown(const fnd::Notification& notification);
    void showNormal(const fnd::Notification& notification);
    void greet();
    void storeCarried();
    int64_t nextTime(bool picture);
    void resendConfirmed();

    int64_t touid_ = 0;
    std::optional<std::string> toUserNick_;
    std::shared_ptr<PrivateUserMessageModel> pUser_;
    bool isZinxun_ = false;
    int64_t fromPopId_ = 0;
    int64_t fromAId_ = 0;
    RecordList<User> carryUsers_;
    RecordList<ServerChatMessage> carryMessages_;

    std::vector<std::shared_ptr<PrivateChatMessageModel>> messageArray_;
    int32_t picSendTimeAdd_ = 0;
    int64_t lastIssued_ = 0;
    bool loadMoerIng_ = false;
    std::shared_ptr<PrivateChatMessageModel> sendPrivateModel_;
    std::shared_ptr<ui::TableView> myTableView_;
    std::shared_ptr<ui::View> touchView_;
    std::shared_ptr<LY_UnifiedChatInputBoxView> unifiedInputBoxView_;
};

}  // namespace zarv
