#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/HookedItemsHead.h"
#include "Core/Item.h"
#include "Core/MainTabBarPage.h"
#include "Core/MyPage.h"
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
// goods block under its title. The items and their chips are the signed-in user's own hooked
// items ("user/myPage.json"); the head picture and the goods block are the page's own.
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

private:
    // The head picture, the chips, the items three a row, "查看全部", the ranking, the goods.
    std::shared_ptr<SectionList> makeSections();
    // The signed-in user's hooked items, their categories as chips and how many there are in all.
    void loadHookedItems();
    void showHookedItems(const MyPage& page);
    void openAll();

    // The hooked items shown (item records with `name` and `head`) and how many there are in all.
    std::vector<Item> zarvArray_;
    RecordList<TopicCategory> chipArray_;
    HookedItemsHead headDic_;
    int32_t total_ = 0;
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> tableView_;
};

}  // namespace zarv
