#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "Widgets/SecondPageTBarDelegate.h"

namespace zarv {
class ProductPingjiaController;
class SecondPageTbar;
}  // namespace zarv

namespace sim {

// A plain page of the app's look (its bar with back and a title) that shows one kit piece, for
// the `open` rows: the builder lays the piece into the page's view once it is loaded.
class KitPage : public zarv::QAVBaseViewController {
public:
    using Builder = std::function<void(KitPage& page)>;
    KitPage(std::string barTitle, Builder builder);

    void viewDidLoad() override;
    void btnLeft() override;

private:
    std::string barTitle_;
    Builder builder_;
};

// The goods page's top tab bar ("商品", "详情", "评价") under the bar, each tab showing its part of
// one goods of the data below it: the reviews tab holds the goods' review list.
class GoodsTabsPage : public KitPage, public zarv::SecondPageTBarDelegate {
public:
    explicit GoodsTabsPage(int64_t goodsId);

    void viewDidLoad() override;
    void tabBar(zarv::SecondPageTbar& bar, int64_t index) override;

    static constexpr int64_t kReviewsTab = 2;

private:
    void showTab(int64_t index);

    int64_t goodsId_;
    std::shared_ptr<zarv::SecondPageTbar> bar_;
    std::shared_ptr<zarv::ProductPingjiaController> reviews_;
};

}  // namespace sim
