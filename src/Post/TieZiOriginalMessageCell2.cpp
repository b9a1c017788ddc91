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

namespace {
// Sizes a one-line label to its whole text, keeping its origin.
void tieZiOriginalMessageCell2FitOneLine(ui::Label& label) {
    const auto s = label.sizeThatFits({0, 0});
    setSize(label, s);
}
}  // namespace

TieZiOriginalMessageCell2::TieZiOriginalMessageCell2()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiOriginalMessageCell2> TieZiOriginalMessageCell2::create() {
    auto cell = std::make_shared<TieZiOriginalMessageCell2>();
    auto& c = *cell;
    const double W = screenWidth();
    cell->setFrame({0, 0, W, 205});
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    c.headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{(W - 60) / 2, 25, 60, 60});
    content->addSubview(c.headImageView_);
    c.userView_ = std::make_shared<ui::View>(ui::Rect{0, 95, W, 22});
    content->addSubview(c.userView_);
    c.nameLab1_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 22});
    c.nameLab1_->setTextColor(rgb(23, 23, 23));
    c.userView_->addSubview(c.nameLab1_);
    c.leveImageView_ = std::make_shared<ui::ImageView>(ui::Rect{110, 3, 30, 16});
    c.userView_->addSubview(c.leveImageView_);
    c.followBtn_ = std::make_shared<ui::Button>(ui::Rect{(W - 110) / 2, 137, 110, 25});
    c.followBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](TieZiOriginalMessageCell2& self,
                                                                             ui::Control&) { self.followBtnAction(); }));
    content->addSubview(c.followBtn_);
    c.footLineView_ = std::make_shared<ui::View>(ui::Rect{50, 204, W - 100, 0.5});
    c.footLineView_->setBackgroundColor(rgb(226, 226, 226));
    content->addSubview(c.footLineView_);
    cell->awakeFromNib();
    return cell;
}

void TieZiOriginalMessageCell2::awakeFromNib() {
    const double W = screenWidth();
    headImageView_->setCornerRadius(width(*headImageView_) / 2);
    headImageView_->setClipsToBounds(true);
    nameLab1_->setFont(ui::Font::systemFont(17));
    setCenterY(*leveImageView_, height(*userView_) / 2);
    followBtn_->setCornerRadius(1);
    followBtn_->setBorderWidth(0.5);
    setHeight(*followBtn_, 25);
    setWidth(*followBtn_, 110);
    setCenterX(*followBtn_, W / 2);
    followBtn_->setBackgroundImage(VOZedor::colorToImageWhitColor(ui::Color::white()));
    followBtn_->setBackgroundImage(VOZedor::colorToImageWhitColor(rgb(226, 226, 226)), ui::Highlighted);
    setWidth(*footLineView_, W - 100);
    userView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](TieZiOriginalMessageCell2& self, ui::GestureRecognizer&) { self.userClick(); })));
}

void TieZiOriginalMessageCell2::setupTieZiOriginalMessageCell2(const User& user) {
    const double W = screenWidth();
    setSelectionStyle(SelectionStyle::None);
    ++fillCount_;
    followInFlight_ = false;
    userDic_ = user;
    headImageView_->setImageWithURL(user.head(), ui::Image::named("默认图100.png"));
    nameLab1_->setText(user.nick());
    tieZiOriginalMessageCell2FitOneLine(*nameLab1_);
    if (width(*nameLab1_) > W - 100) setWidth(*nameLab1_, W - 100);

    const auto levelpic = user.levelPicture();
    const bool badge = levelpic.isString() && fnd::Utf16::length(levelpic.stringValue()) > 5;
    setLeft(*leveImageView_, right(*nameLab1_) + (badge ? 10 : 0));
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
    setCenterY(*leveImageView_, centerY(*nameLab1_));
    setWidth(*userView_, right(*leveImageView_));
    setCenterX(*userView_, W / 2);
    setTop(*followBtn_, bottom(*userView_) + 20);
    setTop(*footLineView_, bottom(*followBtn_) + 50);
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
    setWidth(*userView_, right(*leveImageView_));
    setCenterY(*leveImageView_, centerY(*nameLab1_) - (G > 15 ? 1 : 0));
    leveImageView_->setHidden(false);
}

void TieZiOriginalMessageCell2::setupCare(int32_t state) {
    isCare_ = state;
    followBtn_->titleLabel()->setFont(ui::Font::systemFont(13));
    if (state != 0) {
        followBtn_->setBorderColor(rgb(153, 153, 153));
        followBtn_->setImage(nullptr);
        followBtn_->setTitleEdgeInsets({0, 0, 0, 0});
        followBtn_->setTitle("已关注");
        followBtn_->setTitleColor(rgb(153, 153, 153));
        followBtn_->setTitleColor(rgb(153, 153, 153), ui::Highlighted);
    } else {
        followBtn_->setBorderColor(rgb(23, 23, 23));
        followBtn_->setImage(ui::Image::named("关注按钮+"));
        followBtn_->setTitleEdgeInsets({0, 6, 0, 0});
        followBtn_->setTitle("关注");
        followBtn_->setTitleColor(rgb(23, 23, 23));
        followBtn_->setTitleColor(rgb(23, 23, 23), ui::Highlighted);
    }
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
