/*
 * Draws a shop's row and flips its follow state by request. The factory builds the views, filling
 * sets the record and state, and a tap shows the new state at once and sends it. Each request
 * carries a number, and inFlight_ holds the one still awaited, with 0 for none. That lets a reused
 * row tell its own answer from one meant for the shop it showed before.
 */
#include "Mall/ShopMessageCell.h"

#include "App/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

ShopMessageCell::ShopMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ShopMessageCell> ShopMessageCell::create() {
    auto cell = std::make_shared<ShopMessageCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, setShopMessageCellHeight()});
    cell->contentView()->setFrame(cell->bounds());
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->lineView_ = std::make_shared<ui::View>(ui::Rect{15, 0, W - 15, 0.5});
    cell->lineView_->setBackgroundColor(rgb(220, 220, 220));
    cell->contentView()->addSubview(cell->lineView_);
    cell->shopHead_ = std::make_shared<ui::ImageView>(ui::Rect{15, 12, 46, 46});
    cell->shopHead_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->shopHead_->setClipsToBounds(true);
    cell->contentView()->addSubview(cell->shopHead_);
    // The width leaves room for the button: on a screen 375 wide the name ends at 276 and the
    // button starts at 290.
    cell->shopName_ = std::make_shared<ui::Label>(ui::Rect{71, 14, W - 170, 20});
    cell->shopName_->setFont(ui::Font::systemFont(15));
    cell->shopName_->setTextColor(rgb(23, 23, 23));
    cell->contentView()->addSubview(cell->shopName_);
    auto goods = std::make_shared<ui::Label>(ui::Rect{71, 38, 40, 16});
    goods->setFont(ui::Font::systemFont(12));
    goods->setTextColor(rgb(153, 153, 153));
    goods->setText("商品数");
    cell->contentView()->addSubview(goods);
    cell->productNum_ = std::make_shared<ui::Label>(ui::Rect{111, 38, 80, 16});
    cell->productNum_->setFont(ui::Font::systemFont(12));
    cell->productNum_->setTextColor(rgb(237, 78, 23));
    cell->contentView()->addSubview(cell->productNum_);
    cell->isCloseBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 85, 21, 70, 28});
    cell->isCloseBtn_->setCornerRadius(1);
    cell->isCloseBtn_->setClipsToBounds(true);
    cell->isCloseBtn_->setBorderColor(rgb(23, 23, 23));
    cell->isCloseBtn_->setBorderWidth(0.66);
    cell->isCloseBtn_->addAction(ui::TouchUpInside,
                                 fnd::bindWeak(cell.get(), [](ShopMessageCell& self, ui::Control&) { self.isCloseBtnClick(); }));
    cell->contentView()->addSubview(cell->isCloseBtn_);
    return cell;
}

void ShopMessageCell::setShopMessageCellWithDict(const fnd::Value& store) {
    messageDict_ = store;
    // Forgets a request sent for the former shop. Its answer no longer matches and cannot change
    // this row, and the button accepts taps again.
    inFlight_ = 0;
    shopHead_->setImageWithURL(VOZedor::checkURLStrWhit(safeObjectForKey(safeObjectForKey(store, "head"), "img")),
                               ui::Image::named("默认图100.png"));
    shopName_->setText(stringValueForKey(store, "name"));
    storeidNum_ = longlongForKey(store, "id");
    productNum_->setText(std::to_string(longlongForKey(store, "productCount")));
    setupClose(intValueForKey(store, "isCare"));
}

void ShopMessageCell::setupClose(int32_t state) {
    isClose_ = state;
    isCloseBtn_->setImage(ui::Image::named(state != 0 ? "已关注" : "未关注"), ui::Normal);
}

void ShopMessageCell::isCloseBtnClick() {
    // One request at a time: a second tap would otherwise take an unconfirmed state as the one to
    // go back to.
    if (inFlight_ != 0) return;
    const int32_t before = isClose_;
    const int32_t now = before == 0 ? 1 : 0;
    const uint64_t request = ++requests_;
    // Set before the request goes out, so even an answer that arrives at once finds its number.
    inFlight_ = request;
    setupClose(now);
    // Both callbacks hold the cell weakly and carry the request's number and the earlier state by
    // value, as the members may have changed by then.
    QAVNetworkUtil::sharedInstance()->closeStoreStoreid(
        storeidNum_, now,
        fnd::bindWeak(this, [request, before](ShopMessageCell& self, int64_t, const std::string&, const fnd::Value&) {
            self.answered(request, true, before);
        }),
        fnd::bindWeak(this, [request, before](ShopMessageCell& self, int64_t, const std::string&, const fnd::Value&) {
            self.answered(request, false, before);
        }));
}

void ShopMessageCell::answered(uint64_t request, bool ok, int32_t before) {
    // A row filled with another store since then shows that store's state.
    if (request != inFlight_) return;
    // Frees the button for the next tap after success and failure alike. A success needs no
    // redraw, since the new state is already showing.
    inFlight_ = 0;
    if (!ok) setupClose(before);
}

}  // namespace zarv
