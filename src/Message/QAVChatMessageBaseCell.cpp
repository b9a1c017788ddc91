/*
 * Draws what message rows have in common around a content view placed by a subclass. A subclass
 * first takes the message, which sets the time line and the avatar, then places its content and
 * calls updateUI, which fits the bubble to that content and puts the marks and the time line by
 * the bubble. The page should be set through setdelegate before that, since the stored own avatar
 * and the lookup of missing peers depend on its environment. A peer record that arrives later goes
 * through the same avatar code as the message itself.
 */
#include "Message/QAVChatMessageBaseCell.h"

#include <cmath>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Category/ImageExtension.h"
#include "Category/QAV_TimeStampCless.h"
#include "Category/ScreenSize.h"
#include "Category/StringExtension.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/UserDefaults.h"
#include "ui/Screen.h"

namespace zarv {

bool QAVChatMessageBaseCell::isSelf(int64_t uid) {
    return uid == QAVLoginUtil::selfUid();
}

QAVChatMessageBaseCell::QAVChatMessageBaseCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, std::move(reuseIdentifier)) {
    // A new row starts as wide as the screen; the table gives it its place.
    setFrame({0, 0, screenWidth(), 100});
    const double W = bounds().width();
    setBackgroundColor(ui::Color::clear());
    auto content = contentView();
    content->setFrame(bounds());
    content->setBackgroundColor(ui::Color::clear());

    faceBtn_ = QAVHeadButton::initQAVWithFrame({10, 10, 40, 40}, nullptr);
    faceBtn_->setAccessibilityIdentifier("chat.avatar");
    faceBtn_->setBackgroundColor(ui::Color::clear());
    timeLab_ = makeKitLabel({.frame = {60, 75, W - 120, 15}, .size = 10, .id = "row.time"});
    qiPaoImageView_ = makeKitImageView({.frame = {0, 0, 65, 37}});
    qiPaoImageView2_ = makeKitImageView({.frame = {0, 0, 65, 37}, .id = "chat.bubble"});
    sendWaitView_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    sendWaitView_->setAccessibilityIdentifier("chat.sending");
    sendWaitView_->setFrame({0, 22.5, 20, 20});
    sendWaitView_->setHidden(true);
    sendFailedView_ = makeKitButton({.frame = {0, 20, 23, 23}, .image = ui::Image::named("发送失败叹号"), .id = "chat.resend"});
    sendFailedView_->setHidden(true);
    // The order of adding is the stacking order: both bubbles lie at the bottom, and content a
    // subclass adds later covers them. updateUI lifts the hollow bubble again when it has to lie
    // over a picture.
    for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
             qiPaoImageView_, qiPaoImageView2_, faceBtn_, timeLab_, sendWaitView_, sendFailedView_})
        content->addSubview(v);
}

QAVChatMessageBaseCell::~QAVChatMessageBaseCell() = default;

// The environment is read here and kept, so it does not follow a later change made through
// setDelegate, which stores the page alone.
void QAVChatMessageBaseCell::setdelegate(const std::weak_ptr<ui::ViewController>& delegate) {
    wireActions();
    delegate_ = delegate;
    auto page = delegate.lock();
    environment_ = environmentOf(page.get());
    faceBtn_->setWillPushNav(page ? page->navigationController() : nullptr);
    faceBtn_->setEnvironment(environment_);
}

void QAVChatMessageBaseCell::updateTimeLab(const std::string& text) { timeLab_->setText(text); }

// Reached from both setdelegate and each new message; the flag keeps the action from being added
// twice, which would send a message again twice on one tap.
void QAVChatMessageBaseCell::wireActions() {
    // Bound once the cell is owned (a weak binding needs its owner's shared pointer).
    if (actionsWired_) return;
    actionsWired_ = true;
    sendFailedView_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](QAVChatMessageBaseCell& self, ui::Control&) {
                                   self.sendAgainTheChatMessage();
                               }));
}

// The stored message is replaced even by null, so a tap on the failed mark can't send the row's
// former message.
bool QAVChatMessageBaseCell::takeMessage(const std::shared_ptr<PrivateChatMessageModel>& message) {
    baseModel_ = message;
    if (!message) return false;
    setUserMessageWhitPrivate(*message);
    return true;
}

void QAVChatMessageBaseCell::setUserMessageWhitPrivate(const PrivateChatMessageModel& message) {
    wireActions();
    // The failure text takes the time's place only when the state is failed and a text exists; a
    // failed message without one shows its time.
    if (message.local() == kChatSendStateFailed && message.sendFailedStr())
        updateTimeLab(*message.sendFailedStr());
    else
        updateTimeLab(QAV_TimeStampCless::qavTimeStampWith(1, message.createTime()));

    // A row handed another message no longer waits for the peer of the one before.
    peerWait_.stop();
    const fnd::Value head = message.head() ? fnd::Value(*message.head()) : fnd::Value();
    const fnd::Value nick = message.nick() ? fnd::Value(*message.nick()) : fnd::Value();
    // A usable address ends the work here. Only without one is the peer's record asked for, and a
    // cached record is applied at once while another is awaited.
    if (setFace(head, nick, message.fromUserId())) return;

    if (!environment_) return;
    if (auto peer = peerWait_.cachedOrWait(*environment_, message.fromUserId(),
                                           fnd::bindWeak(this, &QAVChatMessageBaseCell::notificationForPrivateUser)))
        setUserMessageWhitPrivateUser(*peer);
}

// The nick is not used. The uid decides the side, and for the user's own messages the stored
// selfhead wins over the address in the message, so old messages show the present avatar.
bool QAVChatMessageBaseCell::setFace(const fnd::Value& head, const fnd::Value&, int64_t uid) {
    const double W = bounds().width();
    fnd::Value url = head;
    if (isSelf(uid)) {
        faceBtn_->setFrame({W - 50, 10, 40, 40});
        timeLab_->setTextAlignment(ui::TextAlignment::Right);
        const fnd::Value selfHead = environment_ ? environment_->defaults()->objectForKey("selfhead") : fnd::Value();
        if (!selfHead.isNilOrNull()) url = selfHead;
    } else {
        faceBtn_->setFrame({10, 10, 40, 40});
        timeLab_->setTextAlignment(ui::TextAlignment::Left);
    }
    // Set before the address is checked, so the avatar belongs to the right user even when no
    // picture can be shown.
    faceBtn_->setUID(uid);
    if (stringIsEmpty(url)) {
        faceBtn_->setImage(nullptr);
        return false;
    }
    faceBtn_->setImageWithURL(VOZedor::checkURLStrWhit(url), ui::Normal, ui::Image::named("默认图100.png"));
    // A page given through setDelegate has not reached the avatar yet, so its navigation is handed
    // on here too.
    if (auto page = delegate()) faceBtn_->setWillPushNav(page->navigationController());
    return true;
}

// The result is dropped on purpose: a record without a head leaves the avatar cleared and starts
// no second wait.
void QAVChatMessageBaseCell::setUserMessageWhitPrivateUser(const PrivateUserMessageModel& user) {
    setFace(user.head() ? fnd::Value(*user.head()) : fnd::Value(), user.nick() ? fnd::Value(*user.nick()) : fnd::Value(),
            user.UID());
}

void QAVChatMessageBaseCell::notificationForPrivateUser(const fnd::Notification& notification) {
    if (auto peer = peerWait_.arrived(notification)) setUserMessageWhitPrivateUser(*peer);
}

// The content must already have its final frame in the content view's coordinates, because the
// bubble, the marks and the time line are all derived from it.
void QAVChatMessageBaseCell::updateUI(const ui::View& content, bool fromIsSelf, int32_t local, double margin, bool isPic) {
    const double W = bounds().width();
    const ui::Rect f = content.frame();
    qiPaoImageView_->setImage(nullptr);
    std::shared_ptr<ui::ImageView> shown;
    if (!isPic) {
        qiPaoImageView_->setHidden(false);
        qiPaoImageView2_->setHidden(true);
        // The bubble reaches 20 points past the content on the sender's side and 15 on the other.
        // Content of another user at x 70 and 100 wide gets a bubble from 50 to 185; with a margin
        // of 10, a height of 40 becomes 60.
        const double x = fromIsSelf ? f.x() - 15 : f.x() - 20;
        qiPaoImageView_->setTransform(ui::AffineTransform::identity());
        qiPaoImageView_->setFrame({x, f.y() - margin, f.width() + 35, f.height() + 2 * margin});
        qiPaoImageView_->setImage(resizableImage(ui::Image::named(fromIsSelf ? "其他_气泡-自己" : "其他_气泡-对方"),
                                                 bubbleInsets(), qiPaoImageView_->frame().size));
        shown = qiPaoImageView_;
    } else {
        qiPaoImageView_->setHidden(true);
        qiPaoImageView2_->setHidden(false);
        // Taken out and added again so that it lies above the picture, which the subclass may have
        // added after it.
        qiPaoImageView2_->removeFromSuperview();
        contentView()->addSubview(qiPaoImageView2_);
        qiPaoImageView2_->setTransform(ui::AffineTransform::identity());
        // The hollow bubble covers the picture out to whole pixels: over a picture whose edge
        // falls between pixels (a width of 175.78 points) a bubble of the same frame would leave
        // a sliver of the picture's last column showing beside its rim.
        const double scale = ui::Screen::main().scale();
        // At scale 2 a picture from 60 to 235.78 ends at pixel 471.56, which rounds up to 472, so
        // the bubble ends at 236.
        const double x0 = std::floor(f.minX() * scale) / scale, x1 = std::ceil(f.maxX() * scale) / scale;
        const double y0 = std::floor(f.minY() * scale) / scale, y1 = std::ceil(f.maxY() * scale) / scale;
        qiPaoImageView2_->setFrame({x0, y0, x1 - x0, y1 - y0});
        qiPaoImageView2_->setImage(
            resizableImage(ui::Image::named("其他_气泡空"), bubbleInsets(), qiPaoImageView2_->frame().size));
        shown = qiPaoImageView2_;
    }
    shown->setTransform(fromIsSelf ? ui::AffineTransform::scale(-1, 1) : ui::AffineTransform::identity());

    // Both marks are put away first, so a row whose message has since been sent, or that now shows
    // another user, keeps none.
    sendWaitView_->stopAnimating();
    sendWaitView_->setHidden(true);
    sendFailedView_->setHidden(true);
    if (fromIsSelf && (local == kChatSendStateFailed || local == kChatSendStateSending)) {
        std::shared_ptr<ui::View> mark;
        if (local == kChatSendStateFailed) {
            mark = sendFailedView_;
        } else {
            sendWaitView_->startAnimating();
            mark = sendWaitView_;
        }
        mark->setHidden(false);
        // Counts on an own bubble ending at W - 60. In a row 375 wide, a bubble of 135 starts at
        // 180 and the mark at 150.
        setLeft(*mark, W - 60 - width(*shown) - 30);
    }
    setTop(*timeLab_, bottom(*shown) + 5);
}

// Only the marks' places are reset; the message and any wait for a peer stay until the next
// message is taken.
void QAVChatMessageBaseCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    setLeft(*sendWaitView_, 0);
    setLeft(*sendFailedView_, 0);
}

// Nothing is sent when the page is gone, does not answer the interface, or the row has no message.
void QAVChatMessageBaseCell::sendAgainTheChatMessage() {
    auto answerer = std::dynamic_pointer_cast<QAVChatMessageBaseCellDeleaget>(delegate());
    if (answerer && baseModel_) answerer->sendAgain(baseModel_);
}

}  // namespace zarv
