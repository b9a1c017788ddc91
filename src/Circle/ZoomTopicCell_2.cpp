#include "Circle/ZoomTopicCell_2.h"

#include <algorithm>
#include <cmath>

#include "Category/ColorHex.h"
#include "Category/PlainLabel.h"
#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Widgets/ZoomTopicCell.h"
#include "foundation/BindWeak.h"
#include "foundation/Utf16.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kZoomTopicCell2PicturesTop = 68;
constexpr double kZoomTopicCell2MessageHeight = 25;

}  // namespace

ZoomTopicCell_2::ZoomTopicCell_2() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZoomTopicCell_2> ZoomTopicCell_2::create() {
    auto cell = std::make_shared<ZoomTopicCell_2>();
    const double W = screenWidth();
    cell->setFrame({0, 0, W, 248});
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    content->setBackgroundColor(ui::Color::white());

    cell->fromView_ = std::make_shared<ui::View>(ui::Rect{10, 10, W - 100, 20});
    cell->fromLab_ = plainLabel({0, 2, 30, 16}, 12, ui::Color::white());
    cell->fromLab_->setText("来自");
    cell->fromLab_->setTextAlignment(ui::TextAlignment::Center);
    cell->fromLab_->setBackgroundColor(rgb(237, 78, 23));
    cell->fromLab_->setCornerRadius(1);
    cell->fromLab_->setClipsToBounds(true);
    cell->fromView_->addSubview(cell->fromLab_);
    cell->fromContentLab_ = plainLabel({36, 0, W - 140, 20}, 12, rgb(153, 153, 153));
    cell->fromView_->addSubview(cell->fromContentLab_);
    cell->fromView_->setUserInteractionEnabled(true);
    cell->fromView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](ZoomTopicCell_2& self, ui::GestureRecognizer&) { self.fromViewTapped(); })));
    content->addSubview(cell->fromView_);
    cell->hotView_ = std::make_shared<ui::View>(ui::Rect{10, 11, W - 100, 16});
    content->addSubview(cell->hotView_);

    // The time sits on the source line, its right edge 10 points in.
    cell->timeLab_ = plainLabel({W - 90, 10, 80, 20}, 12, rgb(153, 153, 153));
    cell->timeLab_->setTextAlignment(ui::TextAlignment::Right);
    content->addSubview(cell->timeLab_);
    cell->titleLab_ = plainLabel({10, 36, W - 20, 22}, 17, rgb(54, 54, 54));
    content->addSubview(cell->titleLab_);

    cell->imageMainView_ = std::make_shared<ui::View>(ui::Rect{10, kZoomTopicCell2PicturesTop, W - 20, 0});
    cell->imageMainView_->setClipsToBounds(true);
    for (int i = 0; i < 3; ++i) {
        auto v = std::make_shared<ui::ImageView>(ui::Rect{});
        v->setContentMode(ui::ContentMode::ScaleAspectFill);
        v->setClipsToBounds(true);
        cell->imageMainView_->addSubview(v);
        cell->imgViews_.push_back(v);
    }
    cell->imageCountLab_ = plainLabel({}, 13, ui::Color::white());
    cell->imageCountLab_->setTextAlignment(ui::TextAlignment::Right);
    cell->imageMainView_->addSubview(cell->imageCountLab_);
    content->addSubview(cell->imageMainView_);

    cell->messageView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, kZoomTopicCell2MessageHeight});
    cell->headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 0, 25, 25});
    cell->headImageView_->setCornerRadius(12.5);
    cell->headImageView_->setClipsToBounds(true);
    cell->headImageView_->setUserInteractionEnabled(true);
    cell->headImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](ZoomTopicCell_2& self, ui::GestureRecognizer&) { self.headTapped(); })));
    cell->messageView_->addSubview(cell->headImageView_);
    cell->nickLab_ = plainLabel({43, 0, W - 170, 25}, 13, rgb(102, 102, 102));
    cell->messageView_->addSubview(cell->nickLab_);
    cell->replyImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 7, 12, 11});
    cell->replyImageView_->setImage(ui::Image::named("圈子评论icon"));
    cell->praiseImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 7, 12, 11});
    cell->praiseImageView_->setImage(ui::Image::named("圈子点赞icon"));
    cell->replyLab_ = plainLabel({0, 0, 8, 25}, 10, rgb(153, 153, 153));
    cell->praiseLab_ = plainLabel({0, 0, 8, 25}, 10, rgb(153, 153, 153));
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{cell->replyImageView_, cell->replyLab_,
                                                                 cell->praiseImageView_, cell->praiseLab_})
        cell->messageView_->addSubview(v);
    content->addSubview(cell->messageView_);
    return cell;
}

const std::shared_ptr<ui::View>& ZoomTopicCell_2::bottomLineView() {
    if (!bottomLineView_) {
        const double W = screenWidth();
        bottomLineView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, 10});
        bottomLineView_->setBackgroundColor(rgb(240, 239, 239));
        for (double y : {0.0, 9.5}) {
            auto hairline = std::make_shared<ui::View>(ui::Rect{0, y, W, 0.5});
            hairline->setBackgroundColor(rgb(218, 218, 218));
            bottomLineView_->addSubview(hairline);
        }
        contentView()->addSubview(bottomLineView_);
    }
    return bottomLineView_;
}

int32_t ZoomTopicCell_2::zoomTopicCell_2Height(const fnd::Value& post, bool isCommIn, bool hasBottomLine,
                                               uint64_t moreCount) {
    return ZoomTopicCell::zoomTopicCellHeight(post, isCommIn, hasBottomLine, moreCount);
}

void ZoomTopicCell_2::setupZoomTopicCell_2(const fnd::Value& post, bool isCommIn, bool hasBottomLine,
                                           uint64_t moreCount) {
    const double W = screenWidth();
    setSelectionStyle(SelectionStyle::None);
    titleLab_->setText(stringValueForKey(post, "title"));
    fromView_->setHidden(isCommIn);
    hotView_->setHidden(!isCommIn);
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(hotView_->subviews())) v->removeFromSuperview();
    if (isCommIn) {
        const fnd::Value append = safeObjectForKey(post, "append");
        for (size_t i = 0; append.isArray() && i < append.size(); ++i) {
            if (!append.at(i).isString()) continue;
            auto icon = std::make_shared<ui::ImageView>(ui::Rect{16.0 * static_cast<double>(i), 1, 14, 14});
            icon->setBackgroundColor(ui::Color::white());
            icon->setContentMode(ui::ContentMode::ScaleAspectFill);
            icon->setImageWithURL(append.at(i).stringValue(), nullptr);
            hotView_->addSubview(icon);
        }
    } else {
        zoomDic_ = safeObjectForKey(post, "community");
        const bool hasCircle = zoomDic_.isDictionary();
        fromView_->setHidden(!hasCircle);
        fromContentLab_->setHidden(!hasCircle);
        if (hasCircle) fromContentLab_->setText(stringValueForKey(zoomDic_, "nick"));
    }
    timeLab_->setText(QAV_TimeStampCless::qavTimeStampWith(0, longlongForKey(post, "ct")));

    for (const auto& v : imgViews_) v->setHidden(true);
    imageCountLab_->setHidden(true);
    const fnd::Value pics = safeObjectForKey(post, "pics");
    const bool withPictures = pics.isArray() && pics.size() > 0;
    if (withPictures) {
        const double D = std::trunc((W - 24) / 3);
        imageMainView_->setFrame({10, kZoomTopicCell2PicturesTop, W - 20, D});
        const size_t shown = std::min<size_t>(pics.size(), 3);
        for (size_t i = 0; i < shown; ++i) {
            imgViews_[i]->setFrame({static_cast<double>(i) * (D + 2), 0, D, D});
            imgViews_[i]->setHidden(false);
            imgViews_[i]->setImageWithURL(stringValueForKey(pics.at(i), "img"), ui::Image::named("默认图500.png"));
            const int32_t picnum = intValueForKey(post, "picnum");
            if (i == 2 && picnum >= 4) {
                imageCountLab_->setHidden(false);
                // Right edge at W - 25 in the row (the picture row starts 10 in).
                imageCountLab_->setFrame({W - 25 - 10 - 80, D - 22, 80, 20});
                ui::AttributedText text(std::to_string(picnum) + "张");
                const int64_t length = fnd::Utf16::length(text.string());
                text.addFont({0, length}, imageCountLab_->font());
                text.addFont({length - 1, 1}, ui::Font::systemFont(9));
                imageCountLab_->setAttributedText(text);
            }
        }
    } else {
        imageMainView_->setFrame({10, kZoomTopicCell2PicturesTop, W - 20, 0});
    }
    messageView_->setFrame({0, imageMainView_->frame().maxY() + 18, W, kZoomTopicCell2MessageHeight});

    userDic_ = safeObjectForKey(post, "user");
    headImageView_->setImageWithURL(stringValueForKey(userDic_, "head"), ui::Image::named("默认图500.png"));
    nickLab_->setText(stringValueForKey(userDic_, "nick"));
    replyLab_->setText(std::to_string(intValueForKey(post, "reply")));
    praiseLab_->setText(std::to_string(intValueForKey(post, "praise")));
    // Each count is 8 points a character, right to left: likes, their icon, replies, their icon.
    const double praiseWidth = 8.0 * static_cast<double>(fnd::Utf16::length(praiseLab_->text()));
    praiseLab_->setFrame({W - 10 - praiseWidth, 0, praiseWidth, kZoomTopicCell2MessageHeight});
    praiseImageView_->setFrame({praiseLab_->frame().x() - 3 - 12, 7, 12, 11});
    const double replyWidth = 8.0 * static_cast<double>(fnd::Utf16::length(replyLab_->text()));
    replyLab_->setFrame({praiseImageView_->frame().x() - 8 - replyWidth, 0, replyWidth, kZoomTopicCell2MessageHeight});
    replyImageView_->setFrame({replyLab_->frame().x() - 3 - 12, 7, 12, 11});

    const int32_t height = zoomTopicCell_2Height(post, isCommIn, hasBottomLine, moreCount);
    setFrame({0, 0, W, static_cast<double>(height)});
    contentView()->setFrame(bounds());
    auto& line = bottomLineView();
    line->setFrame({0, messageView_->frame().maxY(), W, 10});
    line->setHidden(moreCount != 0 || !hasBottomLine);
}

void ZoomTopicCell_2::fromViewTapped() {
    if (fromLabAction_ && zoomDic_.isDictionary()) fromLabAction_(zoomDic_);
}

void ZoomTopicCell_2::headTapped() {
    if (userHeadImageViewAction_) userHeadImageViewAction_(userDic_);
}

}  // namespace zarv
