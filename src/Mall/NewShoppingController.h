#pragma once

#include <cstdint>
#include <memory>

#include "Core/MainTabBarPage.h"
#include "Core/MallShowcase.h"
#include "Core/QAVBaseViewController.h"
#include "Mall/NewShopLinks.h"
#include "Widgets/Pager.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// Root page of the mall tab of the main tab bar: rows of a large promotional picture over a
// sideways strip of goods tiles, ten at a time from the server. Pictures open a post, a post
// special topic or a video post; tiles go through the goods router; the bar's buttons open
// screening and the message centre. Pages open on the main tab bar's navigation controller.
class NewShoppingController : public QAVBaseViewController,
                              public MainTabBarPage,
                              public QAVTableViewRefreshDelegate,
                              public ui::TableViewDataSource {
public:
    static constexpr int64_t kPageSize = 10;

    void viewDidLoad() override;

    void mainTabBarFirstSelect() override;
    void mainTabBarSelectAgain() override;
    void btnLeft() override;
    void btnRight() override;

    void headerRereshing() override;
    void footerRereshing() override;
    bool respondsToHeaderRereshing() const override { return true; }
    bool respondsToFooterRereshing() const override { return true; }

    // What a row's picture opens: 1 a post, 2 a post special topic, 3 a video post.
    void bigImageClickWithFNum(int32_t f, int64_t idNum);

    int64_t numberOfRows(ui::TableView&, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override;
    double estimatedHeightForRow(ui::TableView& t, ui::IndexPath p) override { return heightForRow(t, p); }
    void willDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath indexPath) override;

    int32_t total() const { return static_cast<int32_t>(pager_.total()); }

private:
    std::shared_ptr<QAVTableView> myTableView_;
    Pager<MallShowcase> pager_;
    NewShopLinks links_{*this};
};

}  // namespace zarv
