#include "Post/TieZiOriginalMessageCell2.h"

#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "foundation/BindWeak.h"
#include "foundation/Utf16.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

TieZiOriginalMessageCell2::TieZiOriginalMessageCell2()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiOriginalMessageCell2> TieZiOriginalMessageCell2::create() {
    auto cell = std::make_shared<TieZiOriginalMessageCell2>();
    auto& c = *cell;
    const double W = screenWidth();
    cell->setFrame({0, 0, W, 205});
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    c.writer_ = TieZiOriginalMessageRowParts::makeWriter(*content, W, 60, 25, 95);
    c.leveImageView_ = std::make_shared<ui::ImageView>(ui::Rect{110, 3, 30, 16});
    c.leveImageView_->setAccessibilityIdentifier("leveImageView");
    c.writer_.userView->addSubview(c.leveImageView_);
    c.foot_ = TieZiOriginalMessageRowParts::makeFoot(
        *content, W, 137, 204,
        fnd::bindWeak(cell.get(), [](TieZiOriginalMessageCell2& self, ui::Control&) { self.followBtnAction(); }));
    auto& button = *c.foot_.followBtn;
    button.setCornerRadius(1);
    button.setBorderWidth(0.5);
    button.setBackgroundImage(VOZedor::colorToImageWhitColor(ui::Color::white()));
    button.setBackgroundImage(VOZedor::colorToImageWhitColor(rgb(226, 226, 226)), ui::Highlighted);
    c.writer_.userView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](TieZiOriginalMessageCell2& self, ui::GestureRecognizer&) { self.userClick(); })));
    return cell;
}

void TieZiOriginalMessageCell2::setupTieZiOriginalMessageCell2(const User& user) {
    const double W = screenWidth();
    setSelectionStyle(SelectionStyle::None);
    ++fillCount_;
    followInFlight_ = false;
    userDic_ = user;
    TieZiOriginalMessageRowParts::fillWriter(writer_, user);
    if (width(*writer_.name) > W - 100) setWidth(*writer_.name, W - 100);

    const auto levelpic = user.levelPicture();
    const bool badge = levelpic.isString() && fnd::Utf16::length(levelpic.stringValue()) > 5;
    setLeft(*leveImageView_, right(*writer_.name) + (badge ? 10 : 0));
    leveImageView_->setImage(nullptr);
    if (badge) {
        const double G = VOZedor::levelPicHeightWithPicURL(levelpic);
        leveImageView_->setHidden(false);
        const uint64_t fill = fillCount_;
        leveImageView_->setImageWithURL(
            levelpic.stringValue(), nullptr,
            fnd::bindWeak(this, [G, fill](TieZiOriginalMessageCell2& self, ui::ImagePtr image, const std::string&,
                                          const std::string&) {
                if (self.fillCount_ == fill) self.levelLoaded(image, G);
            }));
    } else {
        leveImageView_->cancelImageLoad();
        setWidth(*leveImageView_, 0);
    }
    setCenterY(*leveImageView_, centerY(*writer_.name));
    setWidth(*writer_.userView, right(*leveImageView_));
    setCenterX(*writer_.userView, W / 2);
    setTop(*foot_.followBtn, bottom(*writer_.userView) + 20);
    setTop(*foot_.footLine, bottom(*foot_.followBtn) + 50);
    setupCare(user.isCare());
}

void TieZiOriginalMessageCell2::levelLoaded(const ui::ImagePtr& image, double G) {
    leveImageView_->setBackgroundColor(ui::Color::white());
    if (!image || image->empty()) {
        leveImageView_->setHidden(true);
        return;
    }
    const auto s = image->size();
    setHeight(*leveImageView_, G);
    setWidth(*leveImageView_, s.width / s.height * G);
    setWidth(*writer_.userView, right(*leveImageView_));
    setCenterY(*leveImageView_, centerY(*writer_.name) - (G > 15 ? 1 : 0));
    leveImageView_->setHidden(false);
}

void TieZiOriginalMessageCell2::setupCare(int32_t state) {
    isCare_ = state;
    auto& button = *foot_.followBtn;
    TieZiOriginalMessageRowParts::setupFollowTitle(button, state);
    const ui::Color color = state != 0 ? rgb(153, 153, 153) : rgb(23, 23, 23);
    button.setBorderColor(color);
    button.setTitleColor(color);
    button.setTitleColor(color, ui::Highlighted);
}

void TieZiOriginalMessageCell2::followBtnAction() {
    if (!userDic_.exists() || followInFlight_) return;
    if (!QAVLoginUtil::getLoginState()) return;
    const int32_t before = isCare_;
    isCare_ = before != 0 ? 0 : 1;
    followInFlight_ = true;
    const uint64_t fill = fillCount_;
    QAVNetworkUtil::sharedInstance()->careTouid(
        userDic_.uid(), isCare_,
        fnd::bindWeak(this,
                      [fill](TieZiOriginalMessageCell2& self, int64_t, const std::string&, const fnd::Value&) {
                          if (self.fillCount_ != fill) return;
                          self.followInFlight_ = false;
                          self.setupCare(self.isCare_);
                      }),
        fnd::bindWeak(this, [fill, before](TieZiOriginalMessageCell2& self, int64_t, const std::string&,
                                           const fnd::Value&) {
            if (self.fillCount_ != fill) return;
            self.followInFlight_ = false;
            self.setupCare(before);
        }));
}

void TieZiOriginalMessageCell2::userClick() {
    if (userAction_ && userDic_.exists()) userAction_(userDic_.value());
}

}  // namespace zarv
