#include "Mall/ShopMessageCell.h"

#include "App/QAVLoginUtil.h"
#include "App/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

namespace {
ui::Color rgb(int r, int g, int b) { return ui::Color::rgba(r / 255.0, g / 255.0, b / 255.0); }
}  // namespace

ShopMessageCell::ShopMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ShopMessageCell> ShopMessageCell::create() {
    auto cell = std::make_shared<ShopMessageCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, setShopMessageCellHeight()});
    cell->contentView()->setFrame(cell->bounds());
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->lineView_ = std::make_shared<ui::View>(ui::Rect{15, 0, W - 15, 0.5});
    cell->lineView_->setBackgroundColor(rgb(226, 226, 226));
    cell->contentView()->addSubview(cell->lineView_);
    cell->headImage_ = std::make_shared<ui::ImageView>(ui::Rect{15, 10, 50, 50});
    cell->headImage_->setCornerRadius(3);
    cell->headImage_->setClipsToBounds(true);
    cell->contentView()->addSubview(cell->headImage_);
    cell->nameLabel_ = std::make_shared<ui::Label>(ui::Rect{75, 14, W - 180, 20});
    cell->nameLabel_->setFont(ui::Font::systemFont(15));
    cell->nameLabel_->setTextColor(rgb(54, 54, 54));
    cell->contentView()->addSubview(cell->nameLabel_);
    cell->countLabel_ = std::make_shared<ui::Label>(ui::Rect{75, 38, W - 180, 16});
    cell->countLabel_->setFont(ui::Font::systemFont(12));
    cell->countLabel_->setTextColor(rgb(153, 153, 153));
    cell->contentView()->addSubview(cell->countLabel_);
    cell->followBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 80, 20, 65, 29});
    cell->followBtn_->titleLabel()->setFont(ui::Font::systemFont(13));
    cell->followBtn_->setBorderWidth(0.66);
    cell->followBtn_->setCornerRadius(1);
    cell->followBtn_->addAction(ui::TouchUpInside,
                                fnd::bindWeak(cell.get(), [](ShopMessageCell& self, ui::Control&) { self.followAction(); }));
    cell->contentView()->addSubview(cell->followBtn_);
    return cell;
}

void ShopMessageCell::setShopMessageCellWithDict(const fnd::Value& shop) {
    setSelectionStyle(SelectionStyle::None);
    shopDic_ = shop;
    ++generation_;
    requesting_ = false;
    shopId_ = longlongForKey(shop, "id");
    headImage_->setImageWithURL(stringValueForKey(safeObjectForKey(shop, "head"), "img"), ui::Image::named("默认图100.png"));
    nameLabel_->setText(stringValueForKey(shop, "name"));
    countLabel_->setText(std::to_string(longlongForKey(shop, "productCount")));
    drawCare(intValueForKey(shop, "isCare"));
}

void ShopMessageCell::drawCare(int32_t isCare) {
    isCare_ = isCare;
    followBtn_->setImage(ui::Image::named(isCare == 1 ? "已关注" : "未关注"));
    followBtn_->setTitle(isCare == 1 ? "已关注" : "关注");
    followBtn_->setTitleColor(isCare == 1 ? rgb(153, 153, 153) : rgb(23, 23, 23));
    followBtn_->setBorderColor(isCare == 1 ? rgb(153, 153, 153) : rgb(23, 23, 23));
}

void ShopMessageCell::followAction() {
    if (requesting_ || !shopDic_.isDictionary()) return;
    if (!QAVLoginUtil::getLoginState()) return;
    const int32_t previous = isCare_;
    const int32_t now = previous == 1 ? 0 : 1;
    requesting_ = true;
    drawCare(now);
    const uint64_t generation = generation_;
    const fnd::Value record = shopDic_;
    QAVNetworkUtil::sharedInstance()->closeStoreStoreid(
        shopId_, now,
        fnd::bindWeak(this, [generation, record, now](ShopMessageCell& self, int64_t, const std::string&, const fnd::Value&) {
            record.set("isCare", now);
            if (generation == self.generation_) self.requesting_ = false;
        }),
        fnd::bindWeak(this, [generation, previous](ShopMessageCell& self, int64_t, const std::string&, const fnd::Value&) {
            if (generation != self.generation_) return;
            self.requesting_ = false;
            self.drawCare(previous);
        }));
}

}  // namespace zarv
