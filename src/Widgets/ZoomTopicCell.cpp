#include "Widgets/ZoomTopicCell.h"

#include <algorithm>
#include <cmath>

#include "Category/ColorHex.h"
#include "Category/PlainLabel.h"
#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "foundation/BindWeak.h"
#include "foundation/Utf16.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The picture row's side, a fraction of the screen.
double pictureSide() { return 0.30625 * screenWidth(); }

constexpr double kZoomTopicCellTitleTop = 36;
constexpr double kZoomTopicCellPicturesTop = kZoomTopicCellTitleTop + 39;

bool hasPictures(const fnd::Value& post) {
    const fnd::Value pics = safeObjectForKey(post, "pics");
    return pics.isArray() && pics.size() > 0;
}

}  // namespace

ZoomTopicCell::ZoomTopicCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZoomTopicCell> ZoomTopicCell::create() {
    auto cell = std::make_shared<ZoomTopicCell>();
    const double W = screenWidth();
    cell->setFrame({0, 0, W, 248});
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    content->setBackgroundColor(ui::Color::white());

    cell->fromView_ = std::make_shared<ui::View>(ui::Rect{10, 10, W - 20, 20});
    cell->fromLab_ = plainLabel({0, 2, 30, 16}, 12, ui::Color::white());
    cell->fromLab_->setText("来自");
    cell->fromLab_->setTextAlignment(ui::TextAlignment::Center);
    cell->fromLab_->setBackgroundColor(rgb(237, 78, 23));
    cell->fromLab_->setCornerRadius(1);
    cell->fromLab_->setClipsToBounds(true);
    cell->fromView_->addSubview(cell->fromLab_);
    cell->fromContentLab_ = plainLabel({36, 0, W - 60, 20}, 12, rgb(153, 153, 153));
    cell->fromView_->addSubview(cell->fromContentLab_);
    cell->fromView_->setUserInteractionEnabled(true);
    cell->fromView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](ZoomTopicCell& self, ui::GestureRecognizer&) { self.fromViewTapped(); })));
    content->addSubview(cell->fromView_);

    cell->hotView_ = std::make_shared<ui::View>(ui::Rect{10, 11, W - 20, 16});
    content->addSubview(cell->hotView_);

    cell->titleLab_ = plainLabel({10, kZoomTopicCellTitleTop, W - 90, 22}, 17, rgb(54, 54, 54));
    content->addSubview(cell->titleLab_);
    cell->timeLab_ = plainLabel({W - 80, kZoomTopicCellTitleTop, 70, 22}, 12, rgb(153, 153, 153));
    cell->timeLab_->setTextAlignment(ui::TextAlignment::Right);
    content->addSubview(cell->timeLab_);

    const double D = pictureSide();
    cell->picsView_ = std::make_shared<ui::View>(ui::Rect{10, kZoomTopicCellPicturesTop, W - 20, D});
    const double gap = (W - 20 - 3 * D) / 2;
    for (int i = 0; i < 3; ++i) {
        auto v = std::make_shared<ui::ImageView>(ui::Rect{i * (D + gap), 0, D, D});
        v->setContentMode(ui::ContentMode::ScaleAspectFill);
        v->setClipsToBounds(true);
        cell->picsView_->addSubview(v);
        cell->imgViews_.push_back(v);
    }
    cell->imageCountLab_ = plainLabel({2 * (D + gap), D - 22, D - 6, 20}, 13, ui::Color::white());
    cell->imageCountLab_->setTextAlignment(ui::TextAlignment::Right);
    cell->picsView_->addSubview(cell->imageCountLab_);
    cell->videoView_ = std::make_shared<ui::ImageView>(ui::Rect{D / 2 - 15, D / 2 - 15, 30, 30});
    cell->videoView_->setImage(ui::Image::named("播放"));  // the app's play mark
    cell->picsView_->addSubview(cell->videoView_);
    content->addSubview(cell->picsView_);

    cell->authorView_ = std::make_shared<ui::View>(ui::Rect{10, kZoomTopicCellPicturesTop + D + 8, W - 20, 25});
    cell->headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 25, 25});
    cell->headImageView_->setCornerRadius(12.5);
    cell->headImageView_->setClipsToBounds(true);
    cell->headImageView_->setUserInteractionEnabled(true);
    cell->headImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](ZoomTopicCell& self, ui::GestureRecognizer&) { self.headTapped(); })));
    cell->authorView_->addSubview(cell->headImageView_);
    cell->nickLab_ = plainLabel({33, 0, W - 160, 25}, 13, rgb(102, 102, 102));
    cell->authorView_->addSubview(cell->nickLab_);
    cell->replyIcon_ = std::make_shared<ui::ImageView>(ui::Rect{0, 7, 12, 11});
    cell->replyIcon_->setImage(ui::Image::named("圈子评论icon"));
    cell->praiseIcon_ = std::make_shared<ui::ImageView>(ui::Rect{0, 7, 12, 11});
    cell->praiseIcon_->setImage(ui::Image::named("圈子点赞icon"));
    cell->replyLab_ = plainLabel({0, 0, 8, 25}, 10, rgb(153, 153, 153));
    cell->praiseLab_ = plainLabel({0, 0, 8, 25}, 10, rgb(153, 153, 153));
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{cell->replyIcon_, cell->replyLab_, cell->praiseIcon_,
                                                                 cell->praiseLab_})
        cell->authorView_->addSubview(v);
    content->addSubview(cell->authorView_);

    cell->bottomLineView_ = std::make_shared<ui::View>(ui::Rect{0, 238, W, 10});
    cell->bottomLineView_->setBackgroundColor(rgb(240, 239, 239));
    content->addSubview(cell->bottomLineView_);

    cell->moreBtn_ = std::make_shared<ui::Button>(ui::Rect{0, 238, W, 43});
    cell->moreBtn_->setTitle("查看更多");
    cell->moreBtn_->setTitleColor(rgb(102, 102, 102));
    cell->moreBtn_->titleLabel()->setFont(ui::Font::systemFont(14));
    cell->moreBtn_->addAction(ui::TouchUpInside,
                              fnd::bindWeak(cell.get(), [](ZoomTopicCell& self, ui::Control&) { self.actionMore(); }));
    content->addSubview(cell->moreBtn_);
    return cell;
}

int32_t ZoomTopicCell::zoomTopicCellHeight(const fnd::Value& post, bool, bool hasBottomLine, uint64_t moreCount) {
    int32_t height = 122;
    if (hasPictures(post)) height = static_cast<int32_t>(std::trunc(pictureSide() + 23 + 71)) + 40;
    if (moreCount != 0) return height + 43;
    return height + (hasBottomLine ? 10 : 0);
}

void ZoomTopicCell::setupZoomTopicCell(const fnd::Value& post, bool isCommIn, bool hasBottomLine, uint64_t moreCount) {
    setSelectionStyle(SelectionStyle::None);
    titleLab_->setText(stringValueForKey(post, "title"));
    fromView_->setHidden(isCommIn);
    hotView_->setHidden(!isCommIn);
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(hotView_->subviews())) v->removeFromSuperview();
    if (isCommIn) {
        const fnd::Value append = safeObjectForKey(post, "append");
        for (size_t i = 0; append.isArray() && i < append.size(); ++i) {
            const fnd::Value& address = append.at(i);
            if (!address.isString()) continue;
            auto icon = std::make_shared<ui::ImageView>(ui::Rect{16.0 * static_cast<double>(i), 1, 14, 14});
            icon->setBackgroundColor(ui::Color::white());
            icon->setContentMode(ui::ContentMode::ScaleAspectFill);
            icon->setImageWithURL(address.stringValue(), nullptr);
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
    videoView_->setHidden(!post.isDictionary() || !post.contains("video"));

    for (const auto& v : imgViews_) v->setHidden(true);
    imageCountLab_->setHidden(true);
    const bool withPictures = hasPictures(post);
    picsView_->setHidden(!withPictures);
    if (withPictures) {
        const fnd::Value pics = safeObjectForKey(post, "pics");
        const size_t shown = std::min<size_t>(pics.size(), 3);
        for (size_t i = 0; i < shown; ++i) {
            imgViews_[i]->setHidden(false);
            imgViews_[i]->setImageWithURL(stringValueForKey(pics.at(i), "img"), ui::Image::named("默认图500.png"));
            const int32_t picnum = intValueForKey(post, "picnum");
            if (i == 2 && picnum >= 4) {
                imageCountLab_->setHidden(false);
                ui::AttributedText text(std::to_string(picnum) + "张");
                text.addFont({0, fnd::Utf16::length(text.string())}, imageCountLab_->font());
                const int64_t length = fnd::Utf16::length(text.string());
                text.addFont({length - 1, 1}, ui::Font::systemFont(9));
                imageCountLab_->setAttributedText(text);
            }
        }
    }

    userDic_ = safeObjectForKey(post, "user");
    headImageView_->setImageWithURL(stringValueForKey(userDic_, "head"), ui::Image::named("默认图500.png"));
    nickLab_->setText(stringValueForKey(userDic_, "nick"));
    replyLab_->setText(std::to_string(intValueForKey(post, "reply")));
    praiseLab_->setText(std::to_string(intValueForKey(post, "praise")));

    if (moreCount != 0) {
        bottomLineView_->setHidden(true);
        moreBtn_->setHidden(false);
    } else {
        bottomLineView_->setHidden(!hasBottomLine);
        moreBtn_->setHidden(true);
    }
    layoutRows(withPictures, zoomTopicCellHeight(post, isCommIn, hasBottomLine, moreCount));
}

void ZoomTopicCell::layoutRows(bool withPictures, int32_t height) {
    const double W = screenWidth();
    const double D = pictureSide();
    const double authorTop = kZoomTopicCellPicturesTop + D + 8 - (withPictures ? 0 : D + 10);
    authorView_->setFrame({10, authorTop, W - 20, 25});
    // The counts sit at the right, each label 8 points per character.
    double right = W - 20;
    auto place = [&right](const std::shared_ptr<ui::Label>& count, const std::shared_ptr<ui::ImageView>& icon) {
        const double width = 8.0 * static_cast<double>(fnd::Utf16::length(count->text()));
        count->setFrame({right - width, 0, width, 25});
        icon->setFrame({right - width - 3 - 12, 7, 12, 11});
        right = right - width - 3 - 12 - 8;
    };
    place(praiseLab_, praiseIcon_);
    place(replyLab_, replyIcon_);
    setFrame({0, 0, W, static_cast<double>(height)});
    contentView()->setFrame(bounds());
    bottomLineView_->setFrame({0, authorTop + 25 + 12, W, 10});
    moreBtn_->setFrame({0, authorTop + 25 + 12, W, 43});
}

void ZoomTopicCell::fromViewTapped() {
    if (fromLabAction_ && zoomDic_.isDictionary()) fromLabAction_(zoomDic_);
}

void ZoomTopicCell::headTapped() {
    if (userHeadImageViewAction_) userHeadImageViewAction_(userDic_);
}

void ZoomTopicCell::actionMore() {
    if (actionMoreBtn_) actionMoreBtn_(*this);
}

}  // namespace zarv
