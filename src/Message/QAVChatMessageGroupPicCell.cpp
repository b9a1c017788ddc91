/*
 * Draws a picture message and opens its full-size view. A message enters through
 * showQAVChatMessagePrivatePicCellForModel, and updateExContent then picks the source by send
 * state: the file path in the attachment until the message is confirmed, the picture links
 * afterwards. Either way updatePicBtnForImage fixes the thumbnail's frame before updateUI puts the
 * bubble round it, so a picture arriving later runs both again. The confirmed path also leaves the
 * large picture's address in picBigURL_, which showBigPic needs, and showBigPic leaves in oldRect_
 * the frame that showSamllPic shrinks back to.
 */
#include "Message/QAVChatMessageGroupPicCell.h"

#include <cmath>

#include "Core/ChatPictureLinks.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/ImageViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Files.h"
#include "ui/Animation.h"
#include "ui/ScrollView.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

QAVChatMessageGroupPicCell::QAVChatMessageGroupPicCell() : QAVChatMessageBaseCell(kReuseIdentifier) {}

void QAVChatMessageGroupPicCell::showQAVChatMessagePrivatePicCellForModel(
    const std::shared_ptr<PrivateChatMessageModel>& message) {
    if (!takeMessage(message)) return;
    updateExContent(message->excontent(), message->fromUserId(), message->local());
}

void QAVChatMessageGroupPicCell::updateExContent(const fnd::Value& excontent, int64_t fromUid, int32_t local) {
    // Rows are reused, so the view and its tap are made on the first message only; making them
    // again would stack thumbnails. The handler holds the row weakly because the row itself owns
    // the view that owns the recognizer.
    if (!picImageView_) {
        picImageView_ = kitImageView(*contentView(), {.frame = {0, 20, 150, 150},
                                                      .contentMode = ui::ContentMode::ScaleAspectFill,
                                                      .background = ui::Color::black(),
                                                      .clips = true,
                                                      .id = "photo.thumb"});
        picImageView_->setUserInteractionEnabled(true);
        picImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [](QAVChatMessageGroupPicCell& self, ui::GestureRecognizer&) { self.showBigPic(); })));
    }
    picImageView_->setImage(ui::Image::named("默认图500.png"));
    picBigURL_.clear();
    const bool own = isSelf(fromUid);
    // Until the server confirms the message, excontent is read as a plain file path, and
    // picBigURL_ stays empty, so a tap opens nothing.
    if (local != kChatSendStateConfirmed) {
        ui::ImagePtr image;
        if (excontent.isString() && !excontent.stringValue().empty()) {
            // Decoded no larger than the bubble shows it.
            const double scale = ui::Screen::main().scale();
            // The limit is in pixels: a row 375 wide at scale 2 gives (375 − 155) × 2 = 440 by 150
            // × 2 = 300.
            if (auto bytes = fnd::Files::readFile(excontent.stringValue()))
                image = ui::Image::decodeToCover(*bytes, {(bounds().width() - 155) * scale, 150 * scale});
        }
        // updatePicBtnForImage leaves the picture alone when given null, so the placeholder is
        // taken out first; an unreadable file then shows the black background.
        picImageView_->setImage(nullptr);
        updatePicBtnForImage(image, fromUid);
    } else {
        const auto links = ChatPictureLinks::fromExcontent(excontent);
        picBigURL_ = links.big();
        const std::string small = links.small();
        if (!small.empty()) {
            // The size is unknown until the load ends, so the frame takes the widest width, W −
            // 155, for now.
            updatePicBtnForImage(nullptr, fromUid);
            picImageView_->setImageWithURL(
                VOZedor::checkURLStrWhit(fnd::Value(small)), ui::Image::named("默认图500.png"),
                fnd::bindWeak(this, [own, fromUid](QAVChatMessageGroupPicCell& self, ui::ImagePtr image,
                                                   const std::string&, const std::string& url) {
                    // A row handed another picture meanwhile keeps that one.
                    if (!image || self.picImageView_->imageURL() != url) return;
                    self.updatePicBtnForImage(image, fromUid);
                    // The frame has just changed to the real aspect, so the bubble must be fitted
                    // to it again.
                    self.updateUI(*self.picImageView_, own, kChatSendStateConfirmed, 10, true);
                }));
        } else {
            updatePicBtnForImage(ui::Image::named("默认图500.png"), fromUid);
            updateTimeLab("图片接收错误");
        }
    }
    updateUI(*picImageView_, own, local, 10, true);
}

double QAVChatMessageGroupPicCell::thumbnailWidth(ui::Size size, double W) {
    // Single precision, as the width was always computed.
    float w = 150.0f * static_cast<float>(size.width) / static_cast<float>(size.height);
    // A zero height lands here: 0 / 0 gives NaN and 300 / 0 infinity, and neither may reach a
    // frame.
    if (std::isnan(w) || std::isinf(w)) return W - 155;
    // In a row 375 wide, 300 × 400 gives 112.5, 100 × 400 gives 37.5 and is raised to 70, and 1000
    // × 400 gives 375 and is cut to 220. The upper limit is applied last, so it wins over 70 in a
    // very narrow row.
    double width = std::max<double>(w, 70);
    return std::min(width, W - 155);
}

void QAVChatMessageGroupPicCell::updatePicBtnForImage(const ui::ImagePtr& image, int64_t fromUid) {
    if (image) picImageView_->setImage(image);
    const double W = bounds().width();
    const double width = thumbnailWidth(image ? image->size() : ui::Size{0, 0}, W);
    picImageView_->setFrame({isSelf(fromUid) ? W - 60 - width : 60, 20, width, 150});
}

void QAVChatMessageGroupPicCell::showBigPic() {
    auto page = delegate();
    if (!page || picBigURL_.empty()) return;
    // The scrolling list is looked for two levels up, then one. If the view found does not scroll,
    // the offset counts as 0.
    auto table = superview() ? superview()->superview() : nullptr;
    if (!table) table = superview();
    const auto* scroll = dynamic_cast<const ui::ScrollView*>(table.get());
    const double offset = scroll ? scroll->contentOffset().y : 0;
    // Turns the row's place in the list into one on the page: a row at 500 in a list scrolled by
    // 320 gives 500 − 320 + 45 = 225.
    oldRect_ = {left(*picImageView_), std::trunc(top(*this) - offset + 45), width(*picImageView_), height(*picImageView_)};
    bigView_ = makeKitImageView({.frame = oldRect_, .contentMode = ui::ContentMode::ScaleAspectFit, .id = "chat.pictureLarge"});
    bigView_->setImageWithURL(VOZedor::checkURLStrWhit(fnd::Value(picBigURL_)), ui::Image::named("默认图500.png"));
    bigView_->setUserInteractionEnabled(true);
    bigView_->setAlpha(0);
    bigView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](QAVChatMessageGroupPicCell& self, ui::GestureRecognizer&) { self.showSamllPic(); })));
    page->view()->addSubview(bigView_);
    // The animation holds its own reference, so it does not depend on bigView_ staying the same.
    auto big = bigView_;
    ui::Animation::animateWithDuration(kViewerDuration, [big] {
        big->setFrame(ui::Screen::main().bounds());
        big->setBackgroundColor(ui::Color::black());
        big->setAlpha(1);
    });
}

void QAVChatMessageGroupPicCell::showSamllPic() {
    auto big = bigView_;
    if (!big) return;
    const ui::Rect back = oldRect_;
    ui::Animation::animateWithDuration(
        kViewerDuration,
        [big, back] {
            big->setFrame(back);
            big->setBackgroundColor(ui::Color::clear());
            big->setAlpha(0);
        },
        [big](bool) { big->removeFromSuperview(); });
}

}  // namespace zarv
