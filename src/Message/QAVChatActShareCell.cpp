/*
 * Builds the card row's views once and then refits them for each message. A message passes through
 * three stages: the sender is shown or asked for, the goods texts are filled in and measured, and
 * the frames are set from top to bottom, each taken from the one above. The page has to be handed
 * over before the message, because the sender's record is looked up through the page's
 * environment. A record that is not at hand comes later by notification and changes only the
 * avatar and nick.
 */
#include "Message/QAVChatActShareCell.h"

#include <algorithm>
#include <cstdio>

#include "Core/QAVLoginUtil.h"
#include "Category/ColorHex.h"
#include "Category/ImageExtension.h"
#include "Category/QAV_TimeStampCless.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Utf16.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"

namespace zarv {

// The constructor alone leaves the view members null and layout fills them, so a row has to be
// made here before it is given a page or a message.
std::shared_ptr<QAVChatActShareCell> QAVChatActShareCell::create() { return makeLaidOutCell(175, &QAVChatActShareCell::layout); }

QAVChatActShareCell::QAVChatActShareCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void QAVChatActShareCell::layout() {
    const double W = bounds().width();
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto content = contentView();
    headBtn_ = QAVHeadButton::awakeFromNib({10, 7, 40, 40});
    headBtn_->setAccessibilityIdentifier("chat.avatar");
    content->addSubview(headBtn_);
    nickLab_ = kitLabel(*content, {.frame = {60, 7, W - 120, 15}, .size = 12, .color = Palette::secondary});
    // 127.5 is the height the set-up arrives at again: the divider ends at 95.5, the info view
    // adds 30 to make 125.5, and the bubble adds 2.
    bgImageView_ = kitImageView(*content, {.frame = {50, 25, W - 60, 127.5}, .id = "chat.bubbleImage"});
    messageInfoView_ = kitView(*content, {.frame = {60, 26, W - 70, 125.5}});
    auto& info = *messageInfoView_;
    contentImage_ =
        kitImageView(info, {.frame = {10, 10, 80, 80}, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true});
    titleLab_ =
        kitLabel(info, {.frame = {100, 10, W - 170, 15}, .size = 12, .color = Palette::dark, .lines = 0, .id = "row.title"});
    // Placed once the card is known.
    const ui::Rect unplaced{0, 0, 100, 15};
    hLab_ = kitLabel(info, {.frame = unplaced, .size = 11, .color = Palette::secondary});
    p1Lab_ = kitLabel(info, {.frame = unplaced, .size = 12, .color = Palette::brand, .id = "chat.shareTitle"});
    p2Lab_ = kitLabel(info, {.frame = unplaced, .size = 11, .color = Palette::secondary, .id = "chat.shareText"});
    sLab_ = kitLabel(info, {.frame = unplaced, .size = 11, .color = Palette::secondary, .alignment = ui::TextAlignment::Right});
    lineView_ = kitView(info, {.frame = {0, 95, W - 70, 0.5}, .background = rgb(221, 221, 221), .id = "row.divider"});
    lookLab_ = kitLabel(info, {.frame = unplaced, .size = 12, .color = Palette::muted, .text = "查看详情"});
    jianTouImageView_ = kitImageView(info, {.frame = {0, 0, 7, 12}, .image = ui::Image::named("右箭头进入")});
    timeLab_ = kitLabel(*content, {.frame = {60, 156.5, W - 120, 15}, .size = 10, .id = "row.time"});
}

// Integer division cuts toward zero, so 1999 gives ￥19 and 99 gives ￥0. The longest 64-bit result
// with the sign and the three-byte symbol stays well within the 32 bytes.
std::string QAVChatActShareCell::priceText(int64_t fen) {
    char text[32];
    std::snprintf(text, sizeof text, "￥%lld", static_cast<long long>(fen / 100));
    return text;
}

// A null message leaves the row as it was. Otherwise everything that depends on the side or the
// width is set again, since a reused row may have held a message from the other side.
void QAVChatActShareCell::setUpQAVChatActShareCardCell(const std::shared_ptr<PrivateChatMessageModel>& message) {
    if (!message) return;
    const double W = bounds().width();
    const bool own = message->fromUserId() == QAVLoginUtil::selfUid();

    showSender(*message, own, W);
    const double infoWidth = W - 70;
    // For an own message the left edge works out to 10, as W - 60 - (W - 70), which leaves the
    // right margin to the avatar; for others it is 60.
    messageInfoView_->setFrame({own ? W - 60 - infoWidth : 60, 26, infoWidth, height(*messageInfoView_)});

    const auto card = ChatShareCard::fromExcontent(message->excontent());
    const double textWidth = infoWidth - 100;
    titleLab_->setFrame({100, 10, textWidth, 15});
    hLab_->setFrame({100, 0, textWidth, 14});
    // Has to run before the placing below: the title's fitted height decides where the shop name
    // goes, and the price's fitted width where the list price starts.
    showCard(card, textWidth);
    setTop(*hLab_, bottom(*titleLab_) + 8);
    setTop(*p1Lab_, 70);
    // The width found for the price is kept, but at least 1 point, and the list price follows 10
    // points after its right edge.
    p1Lab_->setFrame({100, 70, std::max(width(*p1Lab_), 1.0), 15});
    p2Lab_->setFrame({right(*p1Lab_) + 10, 70, 80, 15});
    sLab_->setFrame({0, 70, 80, 15});
    setRight(*sLab_, infoWidth - 10);
    lineView_->setFrame({0, 95, infoWidth, 0.5});
    lookLab_->setFrame({10, bottom(*lineView_) + 5, 100, 15});
    jianTouImageView_->setFrame({0, bottom(*lineView_) + 9, 7, 12});
    setRight(*jianTouImageView_, infoWidth - 15);
    // The height can only be closed once the divider is placed, and the bubble and the time line
    // below are measured from it. With the divider at 95 the time line starts at 25 + 127.5 + 4 =
    // 156.5 and ends at 171.5, inside the row's 175.
    messageInfoView_->setFrame({left(*messageInfoView_), 26, infoWidth, bottom(*lineView_) + 30});

    // A reused row may still carry the mirroring of an own message, so the frame and the picture
    // are set without a transform and the flip is put on last.
    bgImageView_->setTransform(ui::AffineTransform::identity());
    bgImageView_->setFrame({own ? 10.0 : 50.0, 25, W - 60, height(*messageInfoView_) + 2});
    bgImageView_->setImage(resizableImage(ui::Image::named("分享框"), {50, 15, 50, 10}, bgImageView_->frame().size));
    bgImageView_->setTransform(own ? ui::AffineTransform::scale(-1, 1) : ui::AffineTransform::identity());

    timeLab_->setFrame({60, bottom(*bgImageView_) + 4, W - 120, 15});
    timeLab_->setText(QAV_TimeStampCless::qavTimeStampWith(1, message->createTime()));
    timeLab_->setTextAlignment(own ? ui::TextAlignment::Right : ui::TextAlignment::Left);
}

// Keeps only a weak hold on the page but a shared one on its environment. The environment is read
// once here, so a row moved to another page needs this call again.
void QAVChatActShareCell::setDelegate(const std::weak_ptr<ui::ViewController>& delegate) {
    delegate_ = delegate;
    environment_ = environmentOf(delegate.lock().get());
    headBtn_->setEnvironment(environment_);
}

// The sender's head and nick, on the right for the user's own messages.
void QAVChatActShareCell::showSender(const PrivateChatMessageModel& message, bool own, double W) {
    setLeft(*headBtn_, own ? W - 50 : 10);
    headBtn_->setUID(message.fromUserId());
    // A row handed another message no longer waits for the peer of the one before.
    peerWait_.stop();
    // Both texts must be present for the message to speak for its sender; if either is missing,
    // the peer's record supplies both. The weak binding lets the row go away while a record is
    // still awaited.
    if (message.head() && message.nick()) {
        headBtn_->setImageWithURL(*message.head(), ui::Normal, ui::Image::named("默认图100.png"));
        nickLab_->setText(*message.nick());
    } else if (auto peer = environment_ ? peerWait_.cachedOrWait(*environment_, message.fromUserId(),
                                                                 fnd::bindWeak(this, &QAVChatActShareCell::notificationForPrivateUser))
                                        : nullptr) {
        setUserMessageWhitPrivateUser(*peer);
    } else {
        // No one until the peer arrives: the row may have shown another sender before.
        headBtn_->setImage(nullptr);
        nickLab_->setText("");
    }
    nickLab_->setFrame({60, 7, W - 120, 15});
    nickLab_->setTextAlignment(own ? ui::TextAlignment::Right : ui::TextAlignment::Left);
}

// The shared goods: picture, title, shop, price, list price struck through, sales.
void QAVChatActShareCell::showCard(const ChatShareCard& card, double textWidth) {
    if (card.exists()) {
        contentImage_->setImageWithURL(card.img(), ui::Image::named("默认图500.png"));
        // The title is fitted to the text width and then cut to 45 points, so the shop name starts
        // no lower than 10 + 45 + 8 = 63.
        VOZedor::ChangeUILab(titleLab_, static_cast<int32_t>(textWidth), ui::Font::systemFont(12), fnd::Value(card.title()));
        if (height(*titleLab_) > 45) titleLab_->setFrame({100, 10, width(*titleLab_), 45});
        hLab_->setText(card.hname());
        const std::string price = priceText(card.tprice());
        // Goes back to a fixed frame before fitting, so that the width of an earlier price in a
        // reused row is not the starting point.
        p1Lab_->setFrame({100, 0, 100, 15});
        VOZedor::ChangeUILab(p1Lab_, 100, ui::Font::systemFont(12), fnd::Value(price));
        const std::string listPrice = priceText(card.yprice());
        ui::AttributedText struck(listPrice);
        // The range counts UTF-16 units, not bytes: ￥19 is 3 units though it takes 5 bytes in
        // UTF-8.
        struck.addStrikethrough({0, fnd::Utf16::length(listPrice)});
        p2Lab_->setAttributedText(struck);
        sLab_->setText(card.sold());
    } else {
        contentImage_->setImage(ui::Image::named("默认图500.png"));
        // All five texts are emptied, or a reused row would go on showing the goods of its former
        // message.
        for (const auto& l : {titleLab_, hLab_, p1Lab_, p2Lab_, sLab_}) l->setText("");
    }
}

// Serves both a record found at once and one that arrives later. An absent nick becomes empty
// text, and an absent head an empty address with the default picture as placeholder.
void QAVChatActShareCell::setUserMessageWhitPrivateUser(const PrivateUserMessageModel& user) {
    headBtn_->setImageWithURL(user.head().value_or(""), ui::Normal, ui::Image::named("默认图100.png"));
    nickLab_->setText(user.nick().value_or(""));
}

// A notification that yields no peer for this row's wait changes nothing.
void QAVChatActShareCell::notificationForPrivateUser(const fnd::Notification& notification) {
    if (auto peer = peerWait_.arrived(notification)) setUserMessageWhitPrivateUser(*peer);
}

}  // namespace zarv
