#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "Core/MainTabBarPage.h"
#include "Core/QAVBaseViewController.h"
#include "Profile/BianjiControllerDelegate.h"
#include "Profile/MyHeadViewCell.h"
#include "Core/HookedItemEntry.h"
#include "Core/MyPage.h"
#include "Core/RecordView.h"
#include "Core/TopicCategory.h"
#include "Core/User.h"
#include "Profile/HookedItemsRows.h"
#include "Profile/MypageChoseCell.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/RecordLoad.h"
#include "foundation/RequestSlot.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;
class SectionList;
class NotLoggedInHomeViewController;

// "我", the root page of the fourth tab: the signed-in user's header, the category chips, the
// hooked items three to a row with a load-more row, the settings row and a spacer. It leads to
// every personal page and to the invitation share; while nobody is signed in a cover lies over it.
//
// Every list reply (full reload, chip choice, load-more) belongs to the request that asked for
// it: a reply older than the page's latest list request is dropped. The full reload is a record
// load of the user's page: its cached copy shows until the server's page of the same user, never
// after it.
//
// The page answers its header; the chips and the profile editor are answered by the header's and
// the chips' sections, the hooked items' rows by a part of their own.
class HomePageMainViewController : public QAVBaseViewController,
                                   public MainTabBarPage,
                                   public QAVTableViewRefreshDelegate,
                                   public MyHeadViewCellDelegate {
public:
    HomePageMainViewController();
    ~HomePageMainViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void mainTabBarFirstSelect() override;
    void mainTabBarSelectAgain() override;

    // The full reload (also the list's pull-down).
    void headerRereshing() override;
    bool respondsToHeaderRereshing() const override { return true; }

    // Invitation and message centre.
    void btnLeft() override;
    void btnRight() override;

    void myHeadViewCellHeadDidClick(MyHeadViewCell&, ui::View&) override;
    void myHeadViewCellFaTieViewDidClick(MyHeadViewCell&, ui::Button&) override;
    void myHeadViewCellHuiTieViewDidClick(MyHeadViewCell&, ui::Button&) override;
    void myHeadViewCellShouCangViewDidClick(MyHeadViewCell&, ui::Button&) override;
    void myHeadViewCellZanViewDidClick(MyHeadViewCell&, ui::Button&) override;
    void myHeadViewCellDingdanBtnClick(MyHeadViewCell&, ui::Button&) override;
    void myHeadViewCellShopCarBtnClick(MyHeadViewCell&, ui::Button&) override;

    const std::string& shareStr() const { return shareStr_; }
    const std::string& titleStr() const { return titleStr_; }
    // The hooked items the server counts for the category shown; the list shows the more row while
    // it holds fewer, and takes a total set here at its next drawing.
    int64_t totalNum() const { return hooked_->total(); }
    void setTotalNum(int64_t n) { hooked_->setTotal(n); }

private:
    void gotoSheZhiViewController();
    void loginSuccessNotification(const fnd::Notification&);
    // The user's page shown: header, chips, hooked items and what the app keeps of it.
    void showMyPage(const MyPage& page);
    void supersedePageLoad();

    // The head, the chips, the hooked items three a row, "加载更多", the settings, a gap.
    std::shared_ptr<SectionList> makeSections();
    void setUpMyCells();
    std::shared_ptr<ui::TableViewCell> headCell(ui::TableView& table, ui::IndexPath indexPath,
                                                const std::weak_ptr<BianjiControllerDelegate>& profileSaved);
    // The profile editor saved: the header shows the fetched profile.
    void profileSaved();
    // A chip: the strip follows it and the hooked items of its category come.
    void choseTapped(ui::ScrollView& strip, ChoseBtn& btn);
    // The more row: the next hooked items of the category shown.
    void moreTapped(JiazaiMoreViewCell& cell);
    void logoutNotification(const fnd::Notification&);
    void backToTop();
    void appearanceStep();
    void updateStatusBarStyle();
    // The posts page of the signed-in user: its own posts (1), favourites (2) or likes (3).
    void pushOwnPosts(const std::string& title, int32_t type);
    void openItemSheet(const HookedItemEntry& entry);
    void unhook(const HookedItemEntry& entry);
    void invite(int64_t snsType);
    int64_t selfuid() const;

    std::shared_ptr<HookedItemsRows> hooked_ = std::make_shared<HookedItemsRows>();
    RecordList<TopicCategory> choseArray_{fnd::Value::array()};
    User uinfoDict_;
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<NotLoggedInHomeViewController> notLoggedVC_;
    std::shared_ptr<JiazaiMoreViewCell> jiazaiMoreCell_;
    bool isChose_ = false;
    int64_t categoryid_ = 0;
    bool isShowOrder_ = false;
    std::string shareStr_;
    std::string titleStr_;
    // The signed-in user's page, keyed by the user: the header, the chips and the first hooked
    // items (a cached copy never replaces the server's page of the same user).
    RecordLoad<MyPage> page_;
    // The latest list request (the page's reload, a chip's, the more row's); replies of earlier
    // ones are dropped.
    fnd::RequestSlot list_;
    // Items whose unhook request is out: their taps are ignored.
    std::set<int64_t> unhooking_;
};

}  // namespace zarv
