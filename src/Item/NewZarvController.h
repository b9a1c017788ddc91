#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/HookedItemsHead.h"
#include "Core/Item.h"
#include "Core/MainTabBarPage.h"
#include "Core/QAVBaseViewController.h"
#include "Core/TopicCategory.h"
#include "Item/MyZarvChoseCellDelegate.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;
class SectionList;

// "中Zarv", a tab-root page of the items a user is hooked on: the head picture, the chip bar (or
// the placeholder of a user without hooked items), the hooked items in rows of three, the row
// that opens the full list while more are hooked than shown, the weekly ranking's banner and a
// goods block under its title. The items, the chips and the head picture are sample content
// until the server offers them.
class NewZarvController : public QAVBaseViewController,
                          public MainTabBarPage,
                          public QAVTableViewRefreshDelegate,
                          public MyZarvChoseCellDelegate {
public:
    NewZarvController();
    ~NewZarvController() override;

    void viewDidLoad() override;

    void mainTabBarFirstSelect() override {}
    void mainTabBarSelectAgain() override;
    // The goods page of the sample goods (id 1).
    void btnLeft() override;
    // The message centre, behind the login gate.
    void btnRight() override;

    // The hooked items shown (item records with `name` and `head`) and how many there are in all.
    const std::vector<Item>& zarvArray() const { return zarvArray_; }
    void setZarvArray(std::vector<Item> items) { zarvArray_ = std::move(items); }
    int32_t total() const { return total_; }
    void setTotal(int32_t total) { total_ = total; }

private:
    // The head picture, the chips, the items three a row, "查看全部", the ranking, the goods.
    std::shared_ptr<SectionList> makeSections();
    void openAll();

    std::vector<Item> zarvArray_;
    RecordList<TopicCategory> chipArray_;
    HookedItemsHead headDic_;
    int32_t total_ = 0;
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> tableView_;
};

}  // namespace zarv
