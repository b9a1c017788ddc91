#include "Mall/GoodsReviewCell.h"

#include <algorithm>
#include <cmath>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Category/VOZedorLabel.h"
#include "Category/ViewAddition.h"
#include "Category/ViewFrame.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

int32_t goodsReviewCellTextWidth() { return static_cast<int32_t>(screenWidth() - 30); }

const ui::Color kChipColor = rgb(153, 153, 153);
const ui::Color kTextColor = rgb(23, 23, 23);

std::shared_ptr<ui::Label> goodsReviewCellChipLabel(const std::string& text, double x) {
    auto label = std::make_shared<ui::Label>(ui::Rect{x, 0, 100, 12});
    label->setNumberOfLines(1);
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(kChipColor);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    label->sizeToFit();
    return label;
}

// One chip per option, wrapped at W − 30, 20 apart line to line. Adds them to container when
// given; answers the top of the last line.
double layChips(const RecordList<OrderLine::Standard>& standards, ui::View* container) {
    double x = 0, y = 0;
    const double limit = screenWidth() - 30;
    for (const OrderLine::Standard entry : standards) {
        auto chip = std::make_shared<ui::View>(ui::Rect{x, y, 100, 12});
        chip->setBackgroundColor(ui::Color::clear());
        auto name = goodsReviewCellChipLabel(entry.name() + ":", 0);
        chip->addSubview(name);
        auto value = goodsReviewCellChipLabel(entry.choice(), width(*name) + 1);
        chip->addSubview(value);
        setWidth(*chip, right(*value));
        if (x + width(*chip) > limit) {
            x = 0;
            y += 20;
        }
        setOrigin(*chip, {x, y});
        if (container) container->addSubview(chip);
        x = std::trunc(width(*chip) + 20 + x);
    }
    return y;
}

}  // namespace

GoodsReviewCell::GoodsReviewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier) {}

double GoodsReviewCell::textHeightForList(const fnd::Value& text) {
    const double h = text.isString() ? VOZedorLabel::labSizeWithStr(text, ui::Font::systemFont(13), goodsReviewCellTextWidth(), 3).height : 0;
    return h < 26 ? h - 3 : h;
}

double GoodsReviewCell::chipsLastTop(const fnd::Value& standards) {
    return layChips(RecordList<OrderLine::Standard>(standards), nullptr);
}

double GoodsReviewCell::reviewHeight(const Review& review) {
    const double chips = std::max(chipsLastTop(review.standards().value()) + 12, 15.0);
    return textHeightForList(review.contentValue()) + chips;
}

void GoodsReviewCell::setContentWithStr(const fnd::Value& text, ui::Label& lab) {
    if (!text.isString()) {
        lab.setText("");
        setHeight(lab, 0);
        return;
    }
    const ui::Font font = ui::Font::systemFont(13);
    const double measured = VOZedorLabel::labSizeWithStr(text, font, goodsReviewCellTextWidth(), 3, 2).height;
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.color = kTextColor;
    attributes.lineSpacing = measured < 30 ? 0 : 3;
    lab.setNumberOfLines(0);
    lab.setAttributedText(ui::AttributedText(text.stringValue(), attributes));
    setWidth(lab, goodsReviewCellTextWidth());
    lab.sizeToFit();
    setWidth(lab, goodsReviewCellTextWidth());
    setHeight(lab, height(lab) + 3);
}

void GoodsReviewCell::buildReview(double top) {
    reviewTop_ = top;
    const double W = screenWidth();
    userHeader_ = std::make_shared<ui::ImageView>(ui::Rect{15, top + 12, 36, 36});
    userHeader_->setAccessibilityIdentifier("userHeader");
    userHeader_->setCornerRadius(18);
    userHeader_->setClipsToBounds(true);
    userHeader_->setContentMode(ui::ContentMode::ScaleAspectFill);
    userHeader_->setUserInteractionEnabled(true);
    userHeader_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](GoodsReviewCell& self, ui::GestureRecognizer&) { self.headTap(); })));
    contentView()->addSubview(userHeader_);

    userName_ = std::make_shared<ui::Label>(ui::Rect{61, top + 20, W - 140, 20});
    userName_->setAccessibilityIdentifier("userName");
    userName_->setFont(ui::Font::systemFont(14));
    userName_->setTextColor(rgb(102, 102, 102));
    contentView()->addSubview(userName_);

    honroImage_ = std::make_shared<ui::ImageView>(ui::Rect{61, top + 34, 0, 15});
    honroImage_->setHidden(true);
    contentView()->addSubview(honroImage_);

    evalutionLabel_ = std::make_shared<ui::Label>(ui::Rect{15, top + kReviewTextTop, W - 30, 0});
    evalutionLabel_->setAccessibilityIdentifier("evalutionLabel");
    evalutionLabel_->setFont(ui::Font::systemFont(13));
    evalutionLabel_->setTextColor(kTextColor);
    evalutionLabel_->setNumberOfLines(0);
    contentView()->addSubview(evalutionLabel_);

    productView_ = std::make_shared<ui::View>(ui::Rect{15, top + kReviewTextTop, W - 30, 12});
    productView_->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(productView_);
}

void GoodsReviewCell::fillReview(const Review& review) {
    ++fillCount_;
    const User user = review.author();
    userName_->setText(user.nick());
    userName_->sizeToFit();
    setWidth(*userName_, std::min(width(*userName_), screenWidth() - 140));
    setHeight(*userName_, 20);
    hisUid_ = user.uid();
    userHeader_->setImageWithURL(VOZedor::checkURLStrWhit(user.headValue()), ui::Image::named("默认图500.png"));

    // The badge: as high as its file name says, as wide as the picture's proportions make it.
    const fnd::Value levelpic = user.levelPicture();
    const double badge = VOZedor::levelPicHeightWithPicURL(levelpic);
    honorImageHeight_ = badge;
    const uint64_t fill = fillCount_;
    honroImage_->setImageWithURL(VOZedor::checkURLStrWhit(levelpic), nullptr,
                                 fnd::bindWeak(this, [badge, fill](GoodsReviewCell& self, ui::ImagePtr image,
                                                                   const std::string&, const std::string&) {
                                     if (self.fillCount_ == fill) self.levelLoaded(image, badge);
                                 }));

    setContentWithStr(review.contentValue(), *evalutionLabel_);

    removeAllSubviews(*productView_);
    const double last = layChips(review.standards(), productView_.get());
    productViewHeight_ = last + 12;
    setTop(*productView_, bottom(*evalutionLabel_) + 4);
    setHeight(*productView_, productViewHeight_);
    layoutBelowReview();
}

void GoodsReviewCell::levelLoaded(const ui::ImagePtr& image, double badge) {
    honroImage_->setBackgroundColor(ui::Color::white());
    if (!image || image->empty()) {
        honroImage_->setHidden(true);
        return;
    }
    const auto s = image->size();
    honorImageHeight_ = badge;
    honorImageWidth_ = s.height > 0 ? s.width / s.height * badge : 0;
    honorImageC_ = badge > 15 ? 1 : 0;
    // Beside the nick, centred on its line.
    honroImage_->setFrame({right(*userName_) + 6, centerY(*userName_) - badge / 2, honorImageWidth_, honorImageHeight_});
    honroImage_->setHidden(false);
}

void GoodsReviewCell::headTap() {
    if (userHeaderClick_) userHeaderClick_(hisUid_);
}

}  // namespace zarv
