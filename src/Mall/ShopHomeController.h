#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Goods.h"
#include "Core/HomeBannerRecord.h"
#include "Core/QAVBaseViewController.h"
#include "Core/RecordView.h"
#include "Core/Store.h"
#include "Mall/StorePageHeader.h"
#include "Widgets/ListController.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace zarv {

class ReportOrShareSheet;
class ShopHeadView;

// The page of one store: a header with its banner, head picture, name, verified mark and follow
// button; its ads; its goods two to a row, ten at a time. Its own top bar (back, cart, options)
// lies over the list and darkens as the list scrolls. Opened with the store id.
//
// Sections: the ads (a 15 spacer, the ads, a 10 spacer; nothing without ads), then the goods (the
// title row and the pairs; nothing without goods). Rows are as high as they are estimated, and
// the cells keep their own separators.
class ShopHomeController : public QAVBaseViewController {
public:
    static constexpr int64_t kPageSize = 10;

    ShopHomeController();

    void viewDidLoad() override;

    int64_t storeId() const { return storeId_; }
    void setStoreId(int64_t v) { storeId_ = v; }

    void backBtn();
    void shopCarBtn();
    void shareBtn();
    void actionShare();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    // The top bar's alpha for a vertical offset.
    static double barAlphaForOffset(double y);
    // The address a share of the store carries: the bundle's StoreShareURL with the id in it.
    static std::string shareURLForStore(int64_t storeId);

    const std::shared_ptr<ShopHeadView>& shopHeadView() const { return shopHeadView_; }
    int32_t total() const { return static_cast<int32_t>(list_.total()); }
    const std::string& shareTitle() const { return header_.shareTitle; }

private:
    void firstPage(const fnd::Value& data);
    TableSection adRows();
    TableSection goodsRows();
    void adTapped(const HomeBannerRecord& ad);
    void openGoods(const Goods& goods);
    void shareTo(int64_t snsType);

    int64_t storeId_ = 0;
    // The store shown above its goods.
    StorePageHeader header_;
    std::shared_ptr<ui::ImageView> shareImage_;
    std::shared_ptr<ShopHeadView> shopHeadView_;
    // The options sheet, made on the first tap of its button.
    std::shared_ptr<ReportOrShareSheet> optionsSheet_;
    std::shared_ptr<ui::View> headView_;
    std::shared_ptr<ui::Button> backBtn_, shopCarBtn_, shareBtn_;
    ListController<Goods> list_;
};

}  // namespace zarv
