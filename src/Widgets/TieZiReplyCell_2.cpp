#include "Widgets/TieZiReplyCell_2.h"

#include <cmath>
#include <cstdio>

#include "Core/QAVLoginUtil.h"
#include "Category/ColorHex.h"
#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/BoxLayout.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Utf16.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Pasteboard.h"
#include "ui/StatusBarNotice.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// Own ids only count for a signed-in user: with nobody signed in, no author is "you".
bool isSelf(const User& user) {
    const int64_t self = QAVLoginUtil::selfUid();
    return self > 0 && user.uid() == self;
}

std::string answeredName(const User& touser) {
    return isSelf(touser) ? std::string("你") : touser.nick();
}

// A text's height in the system font of a size, at a width cut to whole points.
double tieZiReplyCell2TextHeight(const fnd::Value& text, double fontSize, double width) {
    return VOZedor::labSizeWithStr(text, ui::Font::systemFont(fontSize), std::trunc(width)).height;
}

double tieZiReplyCell2TextHeight(const ui::AttributedText& text, double fontSize, double width) {
    auto copy = text;
    return VOZedor::labSizeWithStr(copy, ui::Font::systemFont(fontSize), std::trunc(width)).height;
}

// "回复了 … 的晒物", the name in the brand colour.
ui::AttributedText postAnswerLine(const User& touser) {
    const std::string name = answeredName(touser);
    ui::AttributedText line("回复了 " + name + " 的晒物");
    line.addFont(line.wholeRange(), ui::Font::systemFont(13));
    line.addColor({4, fnd::Utf16::length(name)}, Palette::brand);
    return line;
}

constexpr const char* kPlaceholder = "默认图100.png";

// The views the row's layout places; none when only the height is asked for.
struct ReplyRowViews {
    std::shared_ptr<ui::View> main, answerBox, line, more;
};

// The row as one column: the heading's room (40 on the first row, 20 on the others), the author
// block down to the end of the text, then the box of what the reply answers 12 under it with the
// line at the box's bottom, or the line 19.5 under the text; on the last row with replies still
// to load the more button takes the line's place. The row counts its texts in whole points, an
// answer to a post as if it named "你", and ends 0.5 under a box or the button.
BoxLayout replyRowLayout(const Reply& record, bool firstReplyCell, bool lastReplyCell, int32_t moreReplyCount, double W,
                         const ReplyRowViews& views = {}) {
    BoxLayout box;
    box.add({.size = BoxLayout::fixed(firstReplyCell ? 40 : 20)});
    const double text = tieZiReplyCell2TextHeight(record.content(), 15, W - 105);
    box.add({.view = views.main, .size = BoxLayout::fixed(21 + text)});
    double counted = std::floor(text) - text;
    // The row shows one box: a record that is both kinds shows the answer to a reply.
    const bool answersReply = record.answeredId() >= 1;
    const bool answersPost = !answersReply && record.answersPost();
    if (answersReply || answersPost) {
        const ui::AttributedText line =
            answersPost ? postAnswerLine(record.answeredAuthor()) : TieZiReplyCell_2::answerLine(record);
        const double shown = std::floor(tieZiReplyCell2TextHeight(line, 13, W - 90));
        box.add({.view = views.answerBox, .size = BoxLayout::fixed(shown + 17.5 + 19.5 + (answersPost ? 45 : 0)), .before = 12});
        box.add({.view = views.line, .size = BoxLayout::fixed(0.5)});
        if (answersPost) counted += std::floor(tieZiReplyCell2TextHeight(fnd::Value("回复了 你 的晒物"), 13, W - 90)) - shown;
    } else {
        box.add({.view = views.line, .size = BoxLayout::fixed(0.5), .before = 19.5});
    }
    const bool showsMore = lastReplyCell && moreReplyCount >= 1;
    if (showsMore)
        box.add({.view = views.more, .size = BoxLayout::fixed(43), .align = BoxAlign::Center, .across = W - 20, .before = -0.5});
    box.add({.size = BoxLayout::fixed(counted + (answersReply || answersPost || showsMore ? 0.5 : 0))});
    return box;
}

}  // namespace

TieZiReplyCell_2::TieZiReplyCell_2() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiReplyCell_2> TieZiReplyCell_2::create() {
    auto cell = makeLaidOutCell(120, &TieZiReplyCell_2::buildReplyRow);
    cell->buildAnswerBox();
    cell->buildFooter();
    cell->awakeFromNib();
    return cell;
}

// "全部回复" over the first row; the author, the time, the text and the reply button.
void TieZiReplyCell_2::buildReplyRow() {
    const double W = bounds().width();
    auto& content = *contentView();
    titleLab_ = kitLabel(content, {.frame = {10, 12, 200, 16}, .size = 12, .color = Palette::secondary, .text = "全部回复",
                                   .id = "row.title"});
    mainView_ = kitView(content, {.frame = {0, 20, W, 60}, .id = "reply.main"});
    headImageView_ = kitImageView(*mainView_, {.frame = {10, 0, 30, 30}, .cornerRadius = 15, .clips = true,
                                               .id = "row.avatar"});
    nameLab_ = kitLabel(*mainView_, {.frame = {50, 0, 160, 16}, .size = 13, .color = Palette::dark, .id = "row.name"});
    timeLab_ = kitLabel(*mainView_, {.frame = {W - 110, 2, 100, 12}, .size = 9, .color = Palette::secondary,
                                     .alignment = ui::TextAlignment::Right, .id = "row.time"});
    contentLab_ = kitLabel(*mainView_, {.frame = {50, 21, W - 105, 18}, .size = 15, .color = Palette::ink, .lines = 0,
                                        .id = "row.body"});
    replyBtn_ = kitButton(content, {.frame = {W - 50, 0, 40, 20}, .title = "回复", .titleColor = Palette::muted, .size = 12,
                                    .cornerRadius = 1, .clips = true, .borderWidth = 0.5, .borderColor = rgb(204, 204, 204),
                                    .action = fnd::bindWeak(this, &TieZiReplyCell_2::replyBtnAction), .id = "row.reply"});
}

// The box under a reply: whom it answers, and the post it answers.
void TieZiReplyCell_2::buildAnswerBox() {
    const double W = bounds().width();
    replyView_ = kitView(*contentView(), {.frame = {0, 80, W, 40}, .id = "reply.box"});
    replyLine_ = kitView(*replyView_, {.frame = {50, 8, W - 63, 0.5}, .background = Palette::hairline});
    replyLab_ = kitLabel(*replyView_, {.frame = {50, 17.5, W - 90, 16}, .size = 13, .color = Palette::muted, .lines = 0,
                                       .id = "reply.answersTo"});
    topicMessageView_ = kitView(*replyView_, {.frame = {50, 38, W - 63, 40}, .background = Palette::lightBackground,
                                              .id = "reply.postBox"});
    topicImageView_ = kitImageView(*topicMessageView_, {.frame = {0, 0, 40, 40}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                        .clips = true});
    topicTitleLab_ = kitLabel(*topicMessageView_, {.frame = {50, 4, W - 127, 32}, .size = 12, .color = Palette::dark, .lines = 2,
                                                   .id = "reply.postTitle"});
}

// The bottom line, or in its place the button that opens more replies.
void TieZiReplyCell_2::buildFooter() {
    const double W = bounds().width();
    lastLineView_ = kitView(*contentView(), {.frame = {0, 119, W, 0.5}, .background = Palette::hairline, .id = "row.lastDivider"});
    moreBtn_ = kitButton(*contentView(), {.frame = {10, 0, W - 20, 43}, .titleColor = Palette::muted, .size = 13,
                                          .action = fnd::bindWeak(this, &TieZiReplyCell_2::actionMore), .id = "row.more"});
    activityView_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    activityView_->setAccessibilityIdentifier("reply.spinner");
    activityView_->setFrame({0, 0, 20, 20});
    contentView()->addSubview(activityView_);
}

void TieZiReplyCell_2::awakeFromNib() {
    const double W = bounds().width();
    setSelectionStyle(SelectionStyle::None);
    headImageView_->setUserInteractionEnabled(true);
    headImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](TieZiReplyCell_2& self, ui::GestureRecognizer&) { self.actionUserHead(); })));
    replyLab_->setUserInteractionEnabled(true);
    replyLab_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](TieZiReplyCell_2& self, ui::GestureRecognizer&) { self.actionToUserLab(); })));
    setWidth(*mainView_, W);
    setWidth(*replyView_, W);
    setWidth(*replyLine_, W - 63);
    setHeight(*replyLine_, 0.5);
    setWidth(*topicMessageView_, W - 63);
    setRight(*timeLab_, W - 10);
    setRight(*replyBtn_, W - 10);
    setWidth(*moreBtn_, W - 20);
    setWidth(*lastLineView_, W);
    setHeight(*lastLineView_, 0.5);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(fnd::bindWeak(
        this, [](TieZiReplyCell_2& self, ui::GestureRecognizer& r) { self.contentCopyLongPress(r); }));
    press->setMinimumPressDuration(2);
    contentLab_->setUserInteractionEnabled(true);
    contentLab_->addGestureRecognizer(press);
}

ui::AttributedText TieZiReplyCell_2::answerLine(const Reply& record) {
    const std::string name = answeredName(record.answeredAuthor());
    const std::string text = "回复了 " + name + ":" + record.answeredText();
    ui::AttributedText line(text);
    line.addFont(line.wholeRange(), ui::Font::systemFont(13));
    line.addColor({0, 3}, rgb(157, 157, 157));
    line.addColor({4, fnd::Utf16::length(name)}, Palette::brand);
    return line;
}

void TieZiReplyCell_2::setupTieZiReplyCell_2(const Reply& record, bool firstReplyCell, bool lastReplyCell,
                                             int32_t moreReplyCount) {
    const double W = bounds().width();
    activityView_->stopAnimating();
    activityView_->setHidden(true);
    record_ = record;
    user_ = record.author();

    showReply(record, firstReplyCell, W);

    touser_ = User();
    if (record.answeredId() >= 1 || record.answersPost()) {
        showAnswer(record, record.answeredId() < 1, W);
    } else {
        topicTitleLab_->setUserInteractionEnabled(false);
        replyView_->setHidden(true);
        topicMessageView_->setHidden(true);
    }

    const bool showsMore = lastReplyCell && moreReplyCount >= 1;
    lastLineView_->setHidden(false);
    moreBtn_->setHidden(!showsMore);
    replyRowLayout(record, firstReplyCell, lastReplyCell, moreReplyCount, W, {mainView_, replyView_, lastLineView_, moreBtn_})
        .layout(W);
    setTop(*replyBtn_, bottom(*mainView_) - 6);
    showFooter(showsMore, moreReplyCount, W);
}

void TieZiReplyCell_2::showReply(const Reply& record, bool firstReplyCell, double W) {
    headImageView_->setImageWithURL(user_.head(), ui::Image::named(kPlaceholder));
    nameLab_->setText(user_.nick());
    timeLab_->setText(QAV_TimeStampCless::qavTimeStampWith(0, record.createdAt()));
    headImageView_->setUserInteractionEnabled(!isSelf(user_));

    titleLab_->setHidden(!firstReplyCell);

    setWidth(*contentLab_, W - 105);
    VOZedor::ChangeUILab(contentLab_, static_cast<int32_t>(W - 105), contentLab_->font(),
                         record.content());
}

// Whom the reply answers and, for an answer to the post, the post itself under it.
void TieZiReplyCell_2::showAnswer(const Reply& record, bool toPost, double W) {
    touser_ = record.answeredAuthor();
    replyView_->setHidden(false);
    topicMessageView_->setHidden(!toPost);
    topicTitleLab_->setUserInteractionEnabled(!isSelf(touser_));
    const ui::AttributedText line = toPost ? postAnswerLine(touser_) : answerLine(record);
    setWidth(*replyLab_, W - 90);
    VOZedor::ChangeUILab(replyLab_, static_cast<int32_t>(W - 90), replyLab_->font(), line);
    if (toPost) showAnsweredPost(record.answeredPost(), W);
}

void TieZiReplyCell_2::showAnsweredPost(const Post& topic, double W) {
    topicImageView_->setImageWithURL(topic.firstPicture().img(), ui::Image::named(kPlaceholder));
    setWidth(*topicTitleLab_, W - 127);
    VOZedor::ChangeUILab(topicTitleLab_, static_cast<int32_t>(W - 127), topicTitleLab_->font(), topic.title());
    setTop(*topicMessageView_, bottom(*replyLab_) + 8);
}

// The more button, laid in the line's place, gets its title and the spinner beside it.
void TieZiReplyCell_2::showFooter(bool showsMore, int32_t moreReplyCount, double W) {
    if (showsMore) {
        lastLineView_->setHidden(true);
        char title[64];
        std::snprintf(title, sizeof title, "打开更多回复 (%d篇)", moreReplyCount);
        moreBtn_->setTitle(title);
        const int w = static_cast<int>(VOZedor::labSizeWithStr(fnd::Value(title), ui::Font::systemFont(13), W).width);
        activityView_->setCenter({W / 2 - (w / 2 + 15), centerY(*moreBtn_)});
    } else {
        moreBtn_->setHidden(true);
        lastLineView_->setHidden(false);
    }
}

int32_t TieZiReplyCell_2::tieZiReplyCell_2Height(const Reply& record, bool firstReplyCell, bool lastReplyCell,
                                                 int32_t moreReplyCount, double W) {
    // The parts are whole points but the text's end is not: the sum is rounded back to them.
    return static_cast<int32_t>(
        std::lround(replyRowLayout(record, firstReplyCell, lastReplyCell, moreReplyCount, W).preferredHeight(W)));
}

void TieZiReplyCell_2::actionUserHead() {
    if (userHeadAction_ && user_.exists()) userHeadAction_(user_.value());
}

void TieZiReplyCell_2::actionToUserLab() {
    if (toUserLabAction_ && touser_.exists()) toUserLabAction_(touser_.value());
}

void TieZiReplyCell_2::replyBtnAction() {
    if (replyAction_ && record_.exists()) replyAction_(record_.value());
}

void TieZiReplyCell_2::actionMore() {
    auto d = delegate();
    if (!d) return;
    activityView_->setHidden(false);
    activityView_->startAnimating();
    d->tieZiReplyCell_2ActionMore(*this);
}

void TieZiReplyCell_2::contentCopyLongPress(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Began || contentLab_->text().empty()) return;
    ui::Pasteboard::general().setString(contentLab_->text());
    ui::StatusBarNotice::show("内容已复制到粘贴板", ui::StatusBarNotice::Style::Success, 1.5);
}

}  // namespace zarv
