/*
 * Builds the profile header with computed frames, fills it from a user record and turns touches
 * into callbacks. Creation has two steps: create() makes the cell at its full size, then build()
 * adds the rows and ends with awakeFromNib, which needs those views. Filling also needs a built
 * cell and may be repeated; texts change at once, while the badge is sized and shown when its
 * picture has loaded. The buttons and the avatar report to a weakly held delegate, the other touch
 * areas to optional blocks.
 */
#include "Profile/MyHeadViewCell.h"

#include <algorithm>
#include <cstdio>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/User.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The longest 64-bit value takes 20 characters with its sign, so 32 leaves room for the
// terminator. The cast matches %lld on platforms where int64_t is another type.
std::string number(int64_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(n));
    return text;
}

}  // namespace

// Adds no subviews; build() has to run before the cell is filled or laid out.
MyHeadViewCell::MyHeadViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {}

// The size is given before build(), because the rows read the cell's width while they are being
// made.
std::shared_ptr<MyHeadViewCell> MyHeadViewCell::create() {
    auto cell = makeScreenWideCell<MyHeadViewCell>(303);
    cell->build(true);
    return cell;
}

// The order row starts at 233 and is 60 high, so 10 points of the grey background show below it.
double MyHeadViewCell::myHeadViewCellHeightBool(bool) { return 303; }

void MyHeadViewCell::build(bool withCart) {
    setBackgroundColor(rgb(241, 239, 239));
    setSelectionStyle(SelectionStyle::None);
    buildUserRow();
    buildFollowRow();
    buildCountRow();
    buildOrderRow(withCart);
    for (auto* b : {&fatieBtn_, &huitieBtn_, &shoucangBtn_, &zanBtn_, &myDingdanBtn_, &myShopCarBtn_}) {
        // The cart button is null in a cell built without it.
        if (!*b) continue;
        (*b)->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](MyHeadViewCell& self, ui::Control& sender) {
                            // A virtual call, so a subclass that overrides buttonTapped receives
                            // these taps.
                            self.buttonTapped(static_cast<ui::Button&>(sender));
                        }));
    }
    // Called by hand because the cell is built in code. It must come last: it touches the avatar,
    // the counter row and the tap areas made above.
    awakeFromNib();
}

void MyHeadViewCell::buildUserRow() {
    const double W = bounds().width();
    userView_ = kitView(*contentView(), {.frame = {0, 0, W, 100}, .background = ui::Color::white(), .id = "me.userRow"});
    userIcon_ = kitImageView(*userView_, {.frame = {15, 20, 60, 60}, .image = ui::Image::named("默认图100.png")});
    userName_ = kitLabel(*userView_, {.frame = {87, 22, W - 180, 20}, .size = 17, .weight = FontWeight::Bold,
                                      .color = Palette::ink, .id = "me.name"});
    honorImage_ = kitImageView(*userView_, {.frame = {87, 24, honorImageWidth_, honorImageHeight_},
                                            .contentMode = ui::ContentMode::ScaleAspectFit, .id = "me.honor"});
    // Hidden until a picture loads; the frame above only holds the default 28 x 15.
    honorImage_->setHidden(true);
    dengLu_ = kitLabel(*userView_, {.frame = {87, 48, W - 120, 16}, .size = 13, .color = Palette::muted, .id = "me.loginKind"});
    placeLabel_ = kitLabel(*userView_, {.frame = {87, 68, W - 120, 16}, .size = 12, .color = Palette::secondary,
                                        .id = "me.city"});
    kitImageView(*userView_, {.frame = {W - 23, 42, 8, 16}, .image = ui::Image::named("右箭头进入")});
}

void MyHeadViewCell::buildFollowRow() {
    const double W = bounds().width();
    auto pair = kitView(*contentView(), {.frame = {0, 100, W, 40}, .background = ui::Color::white()});
    kitView(*pair, {.frame = {15, 0, W - 30, 0.5}, .background = Palette::hairline});
    // Creates one half and stores its view and number label in the members passed by reference.
    // Positions are relative to the half, so the same insets serve both. At W = 375 the number is
    // 187.5 - 62 = 125.5 wide and ends 15 short of the half's edge.
    auto half = [&](double x, const char* title, std::shared_ptr<ui::View>& view, std::shared_ptr<ui::Label>& num) {
        view = std::make_shared<ui::View>(ui::Rect{x, 0, W / 2, 40});
        kitLabel(*view, {.frame = {15, 12, 30, 16}, .size = 13, .color = Palette::muted, .text = title});
        num = kitLabel(*view, {.frame = {47, 12, W / 2 - 62, 16}, .size = 13, .weight = FontWeight::Bold, .color = Palette::ink});
        pair->addSubview(view);
    };
    half(0, "粉丝", fansView_, fansNum_);
    half(W / 2, "关注", careView_, careNum_);
}

void MyHeadViewCell::buildCountRow() {
    const double W = bounds().width();
    tieView_ = kitView(*contentView(), {.frame = {0, 145, W, 80}, .background = ui::Color::white()});
    const char* titles[] = {"晒物", "评论", "收藏", "赞过"};
    std::shared_ptr<ui::Button>* buttons[] = {&fatieBtn_, &huitieBtn_, &shoucangBtn_, &zanBtn_};
    std::shared_ptr<ui::Label>* numbers[] = {&faTieLabel_, &huiTieLabel_, &shouCangLabel_, &zanLabel_};
    // The index ties title, button and number label together, so the three arrays must keep the
    // same order. W is a double, so i * W / 4 keeps fractions: at 375 the buttons start at 0,
    // 93.75, 187.5 and 281.25.
    for (int i = 0; i < 4; ++i) {
        auto btn = std::make_shared<ui::Button>(ui::Rect{i * W / 4, 0, W / 4, 80}, ui::ButtonType::Custom);
        *numbers[i] = kitLabel(*btn, {.frame = {0, 18, W / 4, 22}, .size = 18, .weight = FontWeight::Bold, .color = Palette::ink,
                                      .alignment = ui::TextAlignment::Center});
        kitLabel(*btn, {.frame = {0, 46, W / 4, 16}, .size = 12, .color = Palette::secondary,
                        .alignment = ui::TextAlignment::Center, .text = titles[i]});
        tieView_->addSubview(btn);
        *buttons[i] = btn;
    }
}

// Without the cart, the orders button takes the whole width, no divider is drawn and myShopCarBtn_
// stays null, which the loops over the buttons check.
void MyHeadViewCell::buildOrderRow(bool withCart) {
    const double W = bounds().width();
    myDingdanView_ = kitView(*contentView(), {.frame = {0, 233, W, 60}, .background = ui::Color::white()});
    myDingdanBtn_ = kitButton(*myDingdanView_, {.frame = {0, 0, withCart ? W / 2 : W, 60}, .title = "我的订单",
                                                .titleColor = Palette::ink, .size = 15});
    if (withCart) {
        myShopCarBtn_ = kitButton(*myDingdanView_, {.frame = {W / 2, 0, W / 2, 60}, .title = "购物车",
                                                    .titleColor = Palette::ink, .size = 15, .id = "me.cart"});
        kitView(*myDingdanView_, {.frame = {W / 2, 16, 0.66, 28}, .background = Palette::hairline});
    }
}

void MyHeadViewCell::highlightButtons() {
    auto image = VOZedor::colorToImageWhitColor(Palette::hairline);
    for (auto& b : {fatieBtn_, huitieBtn_, shoucangBtn_, zanBtn_, myDingdanBtn_, myShopCarBtn_})
        if (b) b->setBackgroundImage(image, ui::Highlighted);
}

void MyHeadViewCell::awakeFromNib() {
    // Virtual, and reached only after construction because create() calls build() on a finished
    // object. From the constructor, a subclass's override would not run.
    highlightButtons();
    addShuxian();
    // Half the height as radius turns the 60 x 60 avatar into a circle of radius 30; clipping cuts
    // the picture to it.
    userIcon_->setCornerRadius(userIcon_->frame().height() / 2);
    userIcon_->setClipsToBounds(true);
    userIcon_->setContentMode(ui::ContentMode::ScaleAspectFill);
    // The cast gives both list entries the same pointer type. Each view gets its own recognizer,
    // because tap() tells them apart by the recognizer's view.
    for (auto& v : {userView_, std::static_pointer_cast<ui::View>(userIcon_)}) {
        v->setUserInteractionEnabled(true);
        v->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [](MyHeadViewCell& self, ui::GestureRecognizer& g) { self.tap(g); })));
    }
    for (auto& v : {fansView_, careView_, std::static_pointer_cast<ui::View>(honorImage_)}) {
        v->setUserInteractionEnabled(true);
        v->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [](MyHeadViewCell& self, ui::GestureRecognizer& g) { self.tap1(g); })));
    }
    contentView()->setFrame(bounds());
}

// The lines get no frame here; layoutSubviews places them. Each call appends three more to
// shuXianArr_, so this should run once per cell. shuxianView_ ends up on the last line.
void MyHeadViewCell::addShuxian() {
    for (int i = 0; i < 3; ++i) {
        auto line = std::make_shared<ui::View>();
        line->setBackgroundColor(Palette::hairline);
        tieView_->addSubview(line);
        shuXianArr_.push_back(line);
        shuxianView_ = line;
    }
}

void MyHeadViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    contentView()->setFrame(bounds());
    // The separators fall on the inner edges of the counter buttons: at a width of 375 they stand
    // at 93.75, 187.5 and 281.25.
    const double quarter = bounds().width() * 0.25;
    for (size_t i = 0; i < shuXianArr_.size(); ++i)
        shuXianArr_[i]->setFrame({static_cast<double>(i + 1) * quarter, 16, 0.66, 48});
}

// A tap on the avatar goes to the delegate, one on the rest of the user row runs block_. With no
// block set, nothing happens.
void MyHeadViewCell::tap(ui::GestureRecognizer& recognizer) {
    auto view = recognizer.view();
    if (view == userIcon_) {
        avatarTapped();
    } else if (block_) {
        block_();
    }
}

void MyHeadViewCell::tap1(ui::GestureRecognizer& recognizer) {
    auto view = recognizer.view();
    if (view == fansView_) {
        if (fansBlock_) fansBlock_();
    } else if (view == careView_) {
        if (careBlock_) careBlock_();
    } else if (honorBlock_) {
        honorBlock_();
    }
}

void MyHeadViewCell::avatarTapped() {
    if (auto d = delegate()) d->myHeadViewCellHeadDidClick(*this, *userIcon_);
}

void MyHeadViewCell::buttonTapped(ui::Button& button) {
    // Locking gives a strong pointer that keeps the delegate alive during the call; once the
    // delegate is gone, taps are ignored.
    auto d = delegate();
    if (!d) return;
    // Buttons are told apart by address. A cart button that was not built is null and so matches
    // no sender.
    if (&button == fatieBtn_.get()) d->myHeadViewCellFaTieViewDidClick(*this, button);
    else if (&button == huitieBtn_.get()) d->myHeadViewCellHuiTieViewDidClick(*this, button);
    else if (&button == shoucangBtn_.get()) d->myHeadViewCellShouCangViewDidClick(*this, button);
    else if (&button == zanBtn_.get()) d->myHeadViewCellZanViewDidClick(*this, button);
    else if (&button == myDingdanBtn_.get()) d->myHeadViewCellDingdanBtnClick(*this, button);
    else if (&button == myShopCarBtn_.get()) d->myHeadViewCellShopCarBtnClick(*this, button);
}

void MyHeadViewCell::setUpMyHeadViewWithDict(const User& user) { fill(user); }

void MyHeadViewCell::fill(const User& user) {
    userIcon_->setImageWithURL(user.head(), ui::Image::named("默认图100.png"));
    userIcon_->setContentMode(ui::ContentMode::ScaleAspectFill);
    userIcon_->setClipsToBounds(true);
    loadBadge(user.levelPictureURL());
    userName_->setText(user.nick());
    dengLu_->setText(user.loginKind());
    placeLabel_->setText(user.city());
    faTieLabel_->setText(number(user.postCount()));
    huiTieLabel_->setText(number(user.replyCount()));
    shouCangLabel_->setText(number(user.favouriteCount()));
    zanLabel_->setText(number(user.praiseCount()));
    fansNum_->setText(number(user.fansCount()));
    careNum_->setText(number(user.careCount()));
    // Comes after the nick is set, because the badge follows the width of its text. Until the new
    // picture arrives, the last known badge size is used.
    placeBadge();
}

// Takes the height from the URL and, once loaded, the width from the picture: with h = 15, a 60 x
// 30 picture becomes 30 x 15. A badge taller than 15 also gets a lift of 1, which placeBadge
// subtracts from y.
void MyHeadViewCell::loadBadge(const std::string& url) {
    const double h = VOZedor::levelPicHeightWithPicURL(fnd::Value(url));
    honorImage_->setImageWithURL(
        url, nullptr,
        fnd::bindWeak(this, [h](MyHeadViewCell& self, ui::ImagePtr image, const std::string&, const std::string& asked) {
            // A load of an earlier fill finishing late leaves the badge of the latest one alone.
            if (asked != self.honorImage_->imageURL()) return;
            self.honorImage_->setBackgroundColor(ui::Color::white());
            // The height test guards the division below. Without a usable picture the badge is
            // hidden and the stored sizes stay as they were.
            if (image && image->size().height > 0) {
                self.honorImageHeight_ = h;
                self.honorImageWidth_ = image->size().width / image->size().height * h;
                self.honorImageC_ = h > 15 ? 1 : 0;
                self.honorImage_->setHidden(false);
                self.placeBadge();
            } else {
                self.honorImage_->setHidden(true);
            }
        }));
}

// Measures the nick with practically unlimited width, then caps the result at the label's width so
// that a long nick cannot push the badge further right. A nick 50 wide puts a 15-high badge at x =
// 87 + 50 + 6 = 143 and y = 22 + 10 - 7.5 = 24.5.
void MyHeadViewCell::placeBadge() {
    const ui::Rect name = userName_->frame();
    const double textWidth =
        std::min(userName_->sizeThatFits({10000, name.height()}).width, name.width());
    honorImage_->setFrame({name.x() + textWidth + 6, name.y() + name.height() / 2 - honorImageHeight_ / 2 - honorImageC_,
                           honorImageWidth_, honorImageHeight_});
}

}  // namespace zarv
