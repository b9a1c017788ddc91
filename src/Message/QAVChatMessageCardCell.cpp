/*
 * Shows a message's list of cards as one large captioned picture with a row beneath for each
 * further card. The first card reuses views built once, while the further rows are removed and
 * built anew for each message. A running y passes from row to row, and its final value sizes the
 * lower view, the frame around everything and the place of the time line. Taps go back to the card
 * list through the index stored in each button's tag. The static height function repeats this
 * arithmetic without a cell, so a change to the spacing has to be made in both.
 */
#include "Message/QAVChatMessageCardCell.h"

#include <algorithm>
#include <cmath>

#include "Core/QAVBaseModel.h"
#include "Category/ImageExtension.h"
#include "Category/QAV_TimeStampCless.h"
#include "Category/ViewFrame.h"
#include "Widgets/ScreenWideCell.h"
#include "Message/PrivateSixinDetailJumpProtocol.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"

namespace zarv {

namespace {

// The first card's picture keeps the aspect 28:15 (the factor in single precision).
constexpr float kMainAspect = 15.0f / 28.0f;

// Anything that does not parse to an array counts as no cards. Display and height both read the
// cards through here, so they start from the same list.
fnd::Value cardsOf(const PrivateChatMessageModel& message) {
    const fnd::Value cards = QAVBaseModel::toArrayOrNSDictionary(message.excontent());
    return cards.isArray() ? cards.mutableCopy() : fnd::Value::array();
}

// The size of a further card's picture in a row W wide.
int32_t rowPictureSide(double W) { return static_cast<int32_t>(W * 0.15625); }

}  // namespace

std::shared_ptr<QAVChatMessageCardCell> QAVChatMessageCardCell::create() {
    return makeLaidOutCell(214, &QAVChatMessageCardCell::layout);
}

QAVChatMessageCardCell::QAVChatMessageCardCell()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void QAVChatMessageCardCell::layout() {
    const double W = bounds().width();
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto content = contentView();
    // In a row 375 wide this is 335 * 15 / 28 = 179.46, cut to 179, and the frame around it is
    // first made 204 high.
    const double mainHeight = std::trunc((W - 40) * kMainAspect);
    bgImageView_ = kitImageView(*content, {.frame = {10, 10, W - 20, mainHeight + 25}, .id = "chat.bubbleImage"});
    mainMessageView_ = kitView(*content, {.frame = {20, 20, W - 40, mainHeight}});
    mainImageView_ = kitImageView(*mainMessageView_, {.frame = mainMessageView_->bounds(),
                                                      .contentMode = ui::ContentMode::ScaleAspectFill,
                                                      .clips = true,
                                                      .id = "chat.cardPicture"});
    // Tag 0 ties this button to the first card for good; the list behind it changes with each
    // message.
    mainBtn_ = addCardButton(*mainMessageView_, mainMessageView_->bounds(), 0);
    otherMessageView_ = kitView(*content, {.frame = {10, bottom(*mainMessageView_), W - 20, 10}, .id = "chat.cardOther"});
    timeLab_ = kitLabel(*content, {.frame = {10, 0, W - 20, 15},
                                   .size = 10,
                                   .color = ui::Color::gray(),
                                   .alignment = ui::TextAlignment::Center,
                                   .id = "row.time"});
}

void QAVChatMessageCardCell::showQAVChatMessageCardFor(const std::shared_ptr<PrivateChatMessageModel>& message) {
    // A null message and one without cards both end with a hidden row, for which the height
    // function gives 0.
    messageArray_ = RecordList<ChatCard>(message ? cardsOf(*message) : fnd::Value::array());
    if (messageArray_.empty()) {
        setHidden(true);
        return;
    }
    setHidden(false);
    const double W = bounds().width();

    showMainCard(messageArray_.at(0));

    // Walks over a copy, because removing a view changes the list of subviews being walked.
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(otherMessageView_->subviews())) v->removeFromSuperview();
    ui::Rect of = otherMessageView_->frame();
    otherMessageView_->setFrame({of.x(), of.y(), W - 20, of.height()});
    double y = 10;
    for (size_t i = 1; i < messageArray_.size(); ++i) {
        const ChatCard card = messageArray_.at(i);
        // A skipped card takes no space, and the later ones keep their own list index for their
        // buttons.
        if (card.isNil()) continue;
        y = addCardRow(card, i, y, W);
    }
    otherMessageViewHeight_ = y;
    // The 15 covers the 10 points between the frame's top and the picture and 5 below the last
    // row. With W 375 and two cards, y ends at 78 and the frame is 78 + 179 + 15 = 272 high.
    bgImageViewHeight_ = y + height(*mainMessageView_) + 10 + 5;
    of = otherMessageView_->frame();
    otherMessageView_->setFrame({of.x(), bottom(*mainMessageView_), of.width(), y});
    ui::Rect bf = bgImageView_->frame();
    bgImageView_->setFrame({bf.x(), bf.y(), bf.width(), bgImageViewHeight_});
    // The stretched picture is made for a given size, so it has to follow the final frame.
    bgImageView_->setImage(resizableImage(ui::Image::named("小秘书背景框"), {10, 10, 10, 10}, bgImageView_->frame().size));
    setTop(*timeLab_, bottom(*bgImageView_) + 5);
    timeLab_->setText(message ? QAV_TimeStampCless::qavTimeStampWith(0, message->createTime()) : std::string());
}

void QAVChatMessageCardCell::showMainCard(const ChatCard& first) {
    mainImageView_->setImageWithURL(first.pic(), ui::Image::named("默认图500.png"));
    if (!mainRTlab_) {
        mainRTlab_ = makeKitLabel({.frame = {5, height(*mainMessageView_) - 25, width(*mainMessageView_) - 10, 30},
                                   .size = 18,
                                   .color = ui::Color::white(),
                                   .id = "chat.cardCaption"});
        // Index 1 puts the caption between the picture and the button, which stays on top to take
        // the taps. It is built once and later messages only change its text.
        mainMessageView_->insertSubview(mainRTlab_, 1);
    }
    mainRTlab_->setText(first.title());
}

// Adds one card below y and returns the y for the next. In a row 375 wide the picture side is 58,
// so y 10 leads to 10 + 58 + 0.5 + 10 = 78.5, cut to 78.
double QAVChatMessageCardCell::addCardRow(const ChatCard& card, size_t index, double y, double W) {
    const int32_t G = rowPictureSide(W);
    const double rowWidth = width(*otherMessageView_);
    auto line = kitView(*otherMessageView_, {.frame = {0, y, W - 20, 0.5}, .background = ui::Color::black()});
    const double lineBottom = bottom(*line);
    const std::string pic = card.pic();
    if (!pic.empty()) {
        kitImageView(*otherMessageView_, {.frame = {rowWidth - 10 - G, lineBottom + 5, double(G), double(G)},
                                          .contentMode = ui::ContentMode::ScaleAspectFill,
                                          .clips = true})
            ->setImageWithURL(pic, ui::Image::named("默认图500.png"));
    }
    // The title gives up the picture's side and 10 points more when there is a picture: of 355
    // points it keeps 262, or 330 without one.
    auto title = makeKitLabel({.frame = {10, lineBottom + 12, rowWidth - 25 - (pic.empty() ? 0 : G + 10), 35},
                               .size = 16,
                               .lines = 0,
                               .text = card.title()});
    const double fit = title->sizeThatFits({width(*title), 10000}).height;
    // The height is cut to 48 so that a long title can't run far into the next card; the top is
    // left at 0 because the centring below sets it.
    title->setFrame({10, 0, width(*title), std::min(fit, 48.0)});
    setCenterY(*title, y + G / 2 + 5);
    otherMessageView_->addSubview(title);
    // Added last, so the button lies over the picture and the title and the whole width of the row
    // can be tapped.
    addCardButton(*otherMessageView_, {0, lineBottom, rowWidth, double(G)}, index);
    return std::trunc(y + G + 0.5 + 10);
}

// The weak binding needs the cell to be owned already, which is why buttons are added from layout
// onwards and not in the constructor.
std::shared_ptr<ui::Button> QAVChatMessageCardCell::addCardButton(ui::View& parent, ui::Rect frame, size_t index) {
    auto button = kitButton(parent, {.frame = frame});
    button->setTag(static_cast<int64_t>(index));
    button->addAction(ui::TouchUpInside,
                      fnd::bindWeak(this, [](QAVChatMessageCardCell& self, ui::Control& b) { self.btnAction(b); }));
    return button;
}

void QAVChatMessageCardCell::btnAction(const ui::Control& sender) {
    // The tag is an index into the list now shown, so the buttons and the list must be replaced
    // together, as showQAVChatMessageCardFor does. A negative tag is taken as 0.
    const ChatCard card = messageArray_.at(static_cast<size_t>(std::max<int64_t>(sender.tag(), 0)));
    auto page = std::dynamic_pointer_cast<PrivateSixinDetailJumpProtocol>(delegate());
    // A page that is gone or does not answer the jump protocol makes the tap do nothing.
    if (!page) return;
    page->PrivateSixinDetailJumpForType(card.type(), card.info());
}

// For W 375 and two cards: 179.46 + 30 is cut to 209, one further card adds 68.59 and gives 277,
// and 35 more make 312. The time line drawn for these ends at 302, which leaves 10 points below
// it.
int32_t QAVChatMessageCardCell::QAVChatMessageCardCellHeight(const PrivateChatMessageModel& message, double W) {
    const fnd::Value cards = cardsOf(message);
    if (cards.size() == 0) return 0;
    // The factor is kMainAspect written out as a double, so the height agrees with the picture
    // that layout makes.
    double h = std::trunc((W - 40) * 0.5357142686843872 + 30);
    if (cards.size() >= 2) h = std::trunc(h + (W * 0.15625 + 10) * static_cast<double>(cards.size() - 1));
    return static_cast<int32_t>(h + 35);
}

}  // namespace zarv
