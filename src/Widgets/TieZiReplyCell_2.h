#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/Reply.h"
#include "Core/User.h"
#include "foundation/Value.h"
#include "ui/ActivityIndicator.h"
#include "ui/AttributedText.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

class TieZiReplyCell_2;

// The host of a paged reply list: asked for the next page when the more button is tapped.
class TieZiReplyCell_2Protocol {
public:
    virtual ~TieZiReplyCell_2Protocol() = default;
    virtual void tieZiReplyCell_2ActionMore(TieZiReplyCell_2& cell) = 0;
};

// One reply: avatar, name, relative time, text and reply button; an answer line in a box under
// the text when the reply answers a reply or a post; on the last row of a paged list the button
// "打开更多回复 (n篇)" with its spinner. A 2-second press on the text copies it.
class TieZiReplyCell_2 : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiReplyCell_2";
    using DictAction = std::function<void(const fnd::Value&)>;

    // The row as its layout file builds it, prepared.
    static std::shared_ptr<TieZiReplyCell_2> create();
    TieZiReplyCell_2();

    void setupTieZiReplyCell_2(const Reply& record, bool firstReplyCell, bool lastReplyCell,
                               int32_t moreReplyCount);
    static int32_t tieZiReplyCell_2Height(const Reply& record, bool firstReplyCell, bool lastReplyCell,
                                          int32_t moreReplyCount, double W);
    // "回复了 name:text" with its colours; the name is "你" for the signed-in user.
    static ui::AttributedText answerLine(const Reply& record);

    void actionUserHead();
    void actionToUserLab();
    void replyBtnAction();
    void actionMore();
    void contentCopyLongPress(ui::GestureRecognizer& recognizer);

    std::shared_ptr<TieZiReplyCell_2Protocol> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<TieZiReplyCell_2Protocol>& d) { delegate_ = d; }
    void setUserHeadAction(DictAction f) { userHeadAction_ = std::move(f); }
    void setToUserLabAction(DictAction f) { toUserLabAction_ = std::move(f); }
    void setReplyAction(DictAction f) { replyAction_ = std::move(f); }


private:
    void buildReplyRow();
    void buildAnswerBox();
    void buildFooter();
    void awakeFromNib();
    // The parts of one record shown: the reply itself, the box for what it answers, the last row.
    void showReply(const Reply& record, bool firstReplyCell, double W);
    void showAnswer(const Reply& record, bool toPost, double W);
    void showAnsweredPost(const Post& topic, double W);
    void showFooter(bool showsMore, int32_t moreReplyCount, double W);

    std::shared_ptr<ui::Label> titleLab_;
    std::shared_ptr<ui::View> mainView_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> nameLab_, timeLab_, contentLab_;
    std::shared_ptr<ui::Button> replyBtn_;
    std::shared_ptr<ui::View> replyView_, replyLine_;
    std::shared_ptr<ui::Label> replyLab_;
    std::shared_ptr<ui::View> topicMessageView_;
    std::shared_ptr<ui::ImageView> topicImageView_;
    std::shared_ptr<ui::Label> topicTitleLab_;
    std::shared_ptr<ui::View> lastLineView_;
    std::shared_ptr<ui::Button> moreBtn_;
    std::shared_ptr<ui::ActivityIndicator> activityView_;

    std::weak_ptr<TieZiReplyCell_2Protocol> delegate_;
    DictAction userHeadAction_, toUserLabAction_, replyAction_;
    Reply record_;
    User user_, touser_;
};

}  // namespace zarv
