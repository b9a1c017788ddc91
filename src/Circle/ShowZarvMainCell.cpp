#include "Circle/ShowZarvMainCell.h"

#include <cmath>
#include <string>

#include "Category/ColorHex.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

// The photo's height: 0.853125 of the width, as the single-precision factor gives it.
double photoHeight() { return screenWidth() * static_cast<double>(0.853125f); }

constexpr double kShowZarvMainCellHeadSide = 40;

}  // namespace

ShowZarvMainCell::ShowZarvMainCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ShowZarvMainCell> ShowZarvMainCell::create() {
    auto cell = std::make_shared<ShowZarvMainCell>();
    const double W = screenWidth();
    const double P = photoHeight();
    cell->setFrame({0, 0, W, P + 80});
    cell->setSelectionStyle(SelectionStyle::None);
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    content->setBackgroundColor(ui::Color::white());

    cell->imgView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, W, P});
    cell->imgView_->setAccessibilityIdentifier("imgView");
    cell->imgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->imgView_->setClipsToBounds(true);
    content->addSubview(cell->imgView_);
    cell->markView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, W, P});
    cell->markView_->setAccessibilityIdentifier("markView");
    cell->markView_->setBackgroundColor(ui::Color::black().withAlpha(0.16));
    cell->markView_->setContentMode(ui::ContentMode::Center);
    content->addSubview(cell->markView_);

    cell->buildCounts(W, P);

    cell->headBG_ = std::make_shared<ui::View>(ui::Rect{W - 15 - kShowZarvMainCellHeadSide - 4, P - 28, kShowZarvMainCellHeadSide + 4, kShowZarvMainCellHeadSide + 4});
    cell->headBG_->setBackgroundColor(ui::Color::white());
    cell->headBG_->setCornerRadius((kShowZarvMainCellHeadSide + 4) / 2);
    cell->headBG_->setClipsToBounds(true);
    cell->headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{2, 2, kShowZarvMainCellHeadSide, kShowZarvMainCellHeadSide});
    cell->headImageView_->setAccessibilityIdentifier("headImageView");
    cell->headImageView_->setCornerRadius(kShowZarvMainCellHeadSide / 2);
    cell->headImageView_->setClipsToBounds(true);
    cell->headBG_->addSubview(cell->headImageView_);
    content->addSubview(cell->headBG_);

    cell->contentLab_ = kitLabel(*content, {.frame = {15, P + 19, W - 105, 20}, .size = 15, .color = Palette::dark, .lines = 2});
    cell->contentLab_->setAccessibilityIdentifier("contentLab");

    cell->lineView_ = std::make_shared<ui::View>(ui::Rect{0, P + 60, W, 10});
    cell->lineView_->setAccessibilityIdentifier("lineView");
    cell->lineView_->setBackgroundColor(rgb(240, 239, 239));
    content->addSubview(cell->lineView_);
    return cell;
}

// The counts of replies and likes over the photo's bottom left.
void ShowZarvMainCell::buildCounts(double W, double P) {
    messageView_ = std::make_shared<ui::View>(ui::Rect{0, P - 16 - 16, W, 16});
    messageView_->setAccessibilityIdentifier("messageView");
    replyImageView_ = std::make_shared<ui::ImageView>(ui::Rect{15, 2, 14, 12});
    replyImageView_->setImage(ui::Image::named("晒物_评论"));
    messageView_->addSubview(replyImageView_);
    replyLab_ = makeKitLabel({.frame = {34, 0, 9, 16}, .size = 12, .color = ui::Color::white()});
    replyLab_->setAccessibilityIdentifier("replyLab");
    praiseImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 2, 14, 12});
    praiseImageView_->setAccessibilityIdentifier("praiseImageView");
    praiseImageView_->setImage(ui::Image::named("晒物_赞"));
    praiseLab_ = makeKitLabel({.frame = {0, 0, 9, 16}, .size = 12, .color = ui::Color::white()});
    praiseLab_->setAccessibilityIdentifier("praiseLab");
    messageView_->addSubview(replyLab_);
    messageView_->addSubview(praiseImageView_);
    messageView_->addSubview(praiseLab_);
    contentView()->addSubview(messageView_);
}

void ShowZarvMainCell::setupShowZarvMainCell(const ActJoinSummary& entry, bool isVideoShow) {
    const double W = screenWidth();
    const double P = photoHeight();
    auto placeholder = ui::Image::named("默认图500.png");
    if (isVideoShow) {
        imgView_->setImageWithURL(VOZedor::checkURLStrWhit(entry.videoCover().imgValue()), placeholder);
        markView_->setImage(ui::Image::named("帖子视频播放"));
    } else {
        imgView_->setImageWithURL(VOZedor::checkURLStrWhit(entry.pic()), placeholder);
        markView_->setImage(nullptr);
    }
    headImageView_->setImageWithURL(VOZedor::checkURLStrWhit(entry.user().headValue()),
                                    ui::Image::named("默认图100.png"));

    // The counts read left to right, each label as wide as its digits.
    const std::string reply = std::to_string(entry.reply());
    const std::string praise = std::to_string(entry.praise());
    replyLab_->setText(reply);
    auto frame = replyLab_->frame();
    replyLab_->setFrame({frame.x(), frame.y(), 9.0 * static_cast<double>(reply.size()), frame.height()});
    const double iconX = replyLab_->frame().maxX() + 25;
    praiseImageView_->setFrame({iconX, praiseImageView_->frame().y(), 14, 12});
    praiseLab_->setText(praise);
    praiseLab_->setFrame({iconX + 14 + 5, 0, 9.0 * static_cast<double>(praise.size()), 16});

    ui::AttributedText text(entry.content());
    text.addFont(text.wholeRange(), ui::Font::systemFont(15));
    text.addLineSpacing(text.wholeRange(), 5);
    contentLab_->setAttributedText(text);
    contentLab_->setFrame({15, P + 19, W - 105, 0});
    contentLab_->sizeToFit();
    const double labelHeight = contentLab_->frame().height() + 3;
    contentLab_->setFrame({15, P + 19, W - 105, labelHeight});

    const double lineTop = contentLab_->frame().maxY() + 20 - (labelHeight < 30 ? 7 : 0);
    lineView_->setFrame({0, lineTop, W, 10});
}

int32_t ShowZarvMainCell::showZarvMainCell_Height(const ActJoinSummary& entry) {
    const double W = screenWidth();
    const double h = VOZedor::labSizeWithStr(fnd::Value(entry.content()), ui::Font::systemFont(15),
                                             static_cast<int32_t>(W - 105), 5, 2)
                         .height;
    return static_cast<int32_t>(std::trunc(std::trunc(photoHeight()) + 18 + (h < 30 ? h - 8 : h))) + 34;
}

}  // namespace zarv
