#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Item.h"
#include "Core/QAVBaseViewController.h"
#include "Core/RecommendedItemsReply.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/RecordLoad.h"
#include "foundation/RequestSlot.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Previewing.h"

namespace zarv {

class QAVTableView;

// The items the server recommends, titled "Zarv推荐": the first two as large cards side by side
// above the list, the rest in rows of three. Every item opens its item page; with force touch a
// firm press peeks the item's picture and pressing on opens it.
class ZarVTuiJianViewController : public QAVBaseViewController,
                                  public QAVTableViewRefreshDelegate,
                                  public ui::TableViewDataSource,
                                  public ui::PreviewingDelegate {
public:
    static constexpr int32_t kFirstPageSize = 20;
    // Seven full rows.
    static constexpr int32_t kNextPageSize = 21;

    ~ZarVTuiJianViewController() override;

    void viewDidLoad() override;

    // Load more; the list has no pull-down.
    void footerRereshing() override;
    bool respondsToFooterRereshing() const override { return true; }

    int64_t numberOfRows(ui::TableView&, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override;

    // The items in the rows (after the two head cards' items) and the server's count of all.
    const std::vector<Item>& messageArray() const { return messageArray_; }
    int64_t total() const { return total_; }

private:
    // Opens the item page of the item.
    void gotoNextViewController(const Item& item);

    // Peek: the preview page for a press at location (table coordinates), null for none.
    std::shared_ptr<ui::ViewController> previewingViewControllerForLocation(ui::PreviewingContext& context,
                                                                            ui::Point location) override;
    void previewingCommitViewController(ui::PreviewingContext& context,
                                        const std::shared_ptr<ui::ViewController>& preview) override;

    // Which item a press at point lands on: sets the head flags or the row index and the source
    // rectangle; false when the press is past the items.
    bool getShouldShowRectAndIndexPathWithLocation(ui::Point point);

    struct HeadCard {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::ImageView> image;
        std::shared_ptr<ui::Label> name, count;
    };
    void firstPageArrived(const RecommendedItemsReply& page);
    void nextPageArrived(const fnd::Value& data);
    void nextPageFailed();
    void updateHeadView();
    HeadCard makeHeadCard(ui::Rect frame, bool right);
    void fillHeadCard(HeadCard& card, const Item& item);
    Item peekedItem() const;
    // The item of the rows at index, nil past the end.
    Item itemAt(size_t index) const;
    // The two head cards' height: half the page's width less the margins, and the texts under them.
    double headHeight();

    std::shared_ptr<QAVTableView> tableView_;
    // The first page, a cached copy until the server's; the server's drops a next page that
    // continued the copy.
    RecordLoad<RecommendedItemsReply> firstPage_;
    fnd::RequestSlot nextPage_;
    std::vector<Item> messageArray_;
    int64_t total_ = 0;
    Item headLeftDic_, headRightDic_;
    std::shared_ptr<ui::View> headMainView_;
    HeadCard headView1_, headView2_;
    std::shared_ptr<ui::PreviewingContext> previewingContext_;
    bool touchShow1_ = false, touchShow2_ = false;
    int64_t touchCount_ = 0;
    ui::Rect touchRect_{};
};

}  // namespace zarv
