/*
 * Builds the goods sheet and keeps the matching SKU in step with the picked option chips.
 * setupBuyMessage lays out the option groups, the quantity row and the buttons from top to bottom.
 * A chip tap comes in through chipTapped and runs updatePrice, which joins the picked ids, looks
 * up the SKU and stores it in selectSkus_. The cart and buy actions rely on that stored SKU and
 * refuse to go on while there is none.
 */
#include "Mall/BusinessGoodsSelectView.h"

#include <cmath>

#include "Core/QAVBaseViewController.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/Goods.h"
#include "Core/AppEnvironment.h"
#include "Core/OrderRoutes.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"

namespace zarv {

std::shared_ptr<BusinessGoodsSelectView> BusinessGoodsSelectView::initZarvBuySelectViewDelegate(
    const std::shared_ptr<ui::ViewController>& page) {
    return makeSheet<BusinessGoodsSelectView>(page);
}

void BusinessGoodsSelectView::setupBuyMessage(const Goods& goods, int btnType) {
    setupPictureAndTitle(goods);
    const double W = bounds().width();
    double y = kFirstRowTop;
    const RecordList<GoodsStandard> groups = goods.standards();
    // Chips of goods set up earlier must go, or their picks would still count in pickedPropertis.
    selectViewAllArray_.clear();
    selectViewAllArray_.reserve(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        const GoodsStandard group = groups.at(i);
        // chipList(i) indexes this array without a check, so the group's empty list must exist
        // before its row is set up.
        selectViewAllArray_.emplace_back();
        auto view = setupSelectMessageView(group.options().value(), i, group.name(), "name", y);
        // Each row starts 15 below the last, rounded down to a whole point: a bottom edge of 120.5
        // gives 135.
        y = std::floor(view->frame().maxY() + 15);
        updatePrice();
    }
    // Goods without option groups skip the loop, so this call is what gives them a price.
    updatePrice();
    auto row = setupSelectNumber(y);
    y = std::floor(row->frame().maxY() + 25);
    addSeparator(y);
    auto cart = [&](double centerX) {
        makeActionButton("加入购物车", Palette::ink, centerX, y)
            ->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](BusinessGoodsSelectView& self, ui::Control&) {
                            self.addShoppingBtnAction();
                        }));
    };
    auto buy = [&](double centerX) {
        makeActionButton("立刻购买", Palette::brand, centerX, y)
            ->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](BusinessGoodsSelectView& self, ui::Control&) {
                            self.confirmBtnAction();
                        }));
    };
    // Two buttons sit 75 to either side of the middle, at 112.5 and 262.5 for a width of 375; a
    // single one is centred. Any other btnType adds no button.
    switch (btnType) {
    case kBothButtons:
        cart(W / 2 - 75);
        buy(W / 2 + 75);
        break;
    case kCartOnly: cart(W / 2); break;
    case kBuyOnly: buy(W / 2); break;
    default: break;
    }
    ui::Rect p = panel_->frame();
    // The panel's height can be set only now, once y has passed all the rows; the 110 leaves room
    // for the buttons.
    panel_->setFrame({p.x(), p.y(), p.width(), y + 110});
}

// Joins ids in group order, then chip order: picks 12 and 40 make "12:40:", and the last colon is
// dropped. One pick adds at least a digit and a colon, so a text shorter than 2 means nothing is
// picked.
std::string BusinessGoodsSelectView::pickedPropertis() const {
    std::string text;
    for (const auto& chips : selectViewAllArray_)
        for (const auto& chip : chips)
            if (chip->isSelect()) text += std::to_string(chip->message().id()) + ":";
    if (text.size() < 2) return {};
    text.pop_back();
    return text;
}

void BusinessGoodsSelectView::updatePrice() {
    // Cleared first, so that a combination without a SKU does not keep the previous one and let it
    // be bought.
    selectSkus_ = Sku();
    const std::string picked = pickedPropertis();
    if (!picked.empty()) {
        for (const Sku sku : buyMessage_.skus()) {
            // The first match wins; later SKUs are not looked at.
            if (sku.matches(picked)) {
                selectSkus_ = sku;
                break;
            }
        }
    }
    const fnd::Value text = selectSkus_.exists() ? fnd::Value(priceText(selectSkus_.price())) : buyMessage_.sentPriceText();
    priceLab_->setAttributedText(
        VOZedor::priceGeneralStyleStr(text, ui::Font::systemFont(20), Palette::brand, ui::Font::systemFont(11), Palette::brand));
}

void BusinessGoodsSelectView::showError(const std::string& text, int indicator) {
    // Only a QAVBaseViewController can show the message; with any other delegate, or none, the
    // text is dropped.
    if (auto page = std::dynamic_pointer_cast<QAVBaseViewController>(delegate())) page->showProgressViewWithText(text, indicator);
}

void BusinessGoodsSelectView::addShoppingBtnAction() {
    if (!selectSkus_.exists()) {
        showError("请选择商品规则", kProgressError);
        return;
    }
    auto environment = environmentOf(delegate().get());
    if (!environment) return;
    // The reply can arrive after the sheet is gone, so it is bound weakly. The sheet closes only
    // on success.
    environment->network()->addBuyCar(
        0, buyMessage_.storeId(), buyMessage_.id(), buyNumber_, selectSkus_.id(),
        fnd::bindWeak(this, [](BusinessGoodsSelectView& self, int64_t, const std::string&, const fnd::Value&) {
            self.showError("已加入购物车", kProgressSuccess);
            self.hiddenSelf();
        }),
        nullptr);
}

void BusinessGoodsSelectView::confirmBtnAction() {
    if (!selectSkus_.exists()) {
        showError("请选择商品规则", kProgressError);
        return;
    }
    auto page = delegate();
    if (auto environment = environmentOf(page.get())) {
        StoreBuyMessage message;
        message.storeId = buyMessage_.storeId();
        // The checkout takes a list of stores, each with its products; here it is one store with
        // one SKU and the chosen quantity.
        message.products.push_back({selectSkus_.id(), buyNumber_});
        auto checkout = environment->orderRoutes().storesCheckoutPage(std::vector<StoreBuyMessage>{message});
        if (auto nav = page->navigationController(); nav && checkout) nav->pushViewController(checkout, true);
    }
    // Closes the sheet even if there was no environment, navigation controller or checkout page to
    // push to.
    hiddenSelf();
}

}  // namespace zarv
