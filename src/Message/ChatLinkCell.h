#pragma once

#include <memory>

#include "Message/ChatLinkModel.h"
#include "Core/QAVReadHintView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

class AppEnvironment;

// One conversation of the list: the peer's avatar and name, a preview of the last message (with
// its sending or failed mark), its time and the unread badge. A row whose peer is not known yet
// asks the peer cache; the list redraws once the cache has copied the peer into the row.
class ChatLinkCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ChatLinkCellID";

    static std::shared_ptr<ChatLinkCell> create();
    ChatLinkCell();

    // A private conversation without the peer's head or nick asks env's peer cache for them.
    void showChatLinkCellForChatLinkModel(const ChatLinkModel& model, AppEnvironment& env);
    // The preview text of a row: a send-state prefix, then the kind's stand-in or the text.
    static std::string previewText(const ChatLinkModel& model);

    double contentLeftConstraint() const { return contentLeftConstraint_; }

private:
    void layout();
    void setuplinkHead(const std::optional<std::string>& head, const std::optional<std::string>& nick);

    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> nameLab_, contentLab_, timeLab_, nickHeadLab_;
    std::shared_ptr<ui::ImageView> sendFaile_;
    std::shared_ptr<QAVReadHintView> newNumber_;
    double nickLbaSpace_ = 70;
    double contentLeftConstraint_ = 70;
};

}  // namespace zarv
