#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "Core/MainTabBarPage.h"
#include "Core/QAVBaseViewController.h"
#include "Profile/BianjiControllerDelegate.h"
#include "Profile/MyHeadViewCell.h"
#include "Profile/MyZhongZarvCell.h"
#include "Profile/MypageChoseCell.h"
#include "Widgets/JiazaiMoreViewCell.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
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
// it: a reply older than the page's latest list request is dropped. A cached first page and the
// server's answer to the same full reload both apply.
class HomePageMainViewController : public QAVBaseViewController,
                                   public MainTabBarPage,
                                   public QAVTableViewRefreshDelegate,
                                   public MyHeadViewCellDelegate,
                                   public MypageChoseCellDelegate,
                                   public MyZhongZarvCellDelegate,
                                   public JiazaiMoreViewCellDelegate,
                                   public BianjiControllerDelegate {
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
    void gotoSheZhiViewController();
    void loginSuccessNotification(const fnd::Notification&);


    void myHeadViewCellHeadDidClick(MyHeadViewCell&, ui::View&) override;
    void myHeadViewCellFaTieViewDidClick(MyHeadViewCell&, ui::Button&) override;
    void myHeadViewCellHuiTieViewDidClick(MyHeadViewCell&, ui::Button&) override;
    void myHeadViewCellShouCangViewDidClick(MyHeadViewCell&, ui::Button&) override;
    void myHeadViewCellZanViewDidClick(MyHeadViewCell&, ui::Button&) override;
    void myHeadViewCellDingdanBtnClick(MyHeadViewCell&, ui::Button&) override;
    void myHeadViewCellShopCarBtnClick(MyHeadViewCell&, ui::Button&) override;
    void mypageChoseCell(MypageChoseCell&, ui::ScrollView&, ChoseBtn&) override;
    void myZhongZarvCellDelegate(MyZhongZarvCell&, ui::ImageView&, const fnd::Value& dict) override;
    void jiazaiMoreViewCell(JiazaiMoreViewCell&, ui::Button&) override;
    void bianjicontrollerWithBianjiController(BianjiController&, ui::Button&) override;

    int64_t totalNum() const { return totalNum_; }
    void setTotalNum(int64_t n) { totalNum_ = n; }
    const fnd::Value& articlesArray() const { return articlesArray_; }
    const fnd::Value& choseArray() const { return choseArray_; }
    const fnd::Value& uinfoDict() const { return uinfoDict_; }
    bool isChose() const { return isChose_; }
    int64_t categoryid() const { return categoryid_; }
    bool isShowOrder() const { return isShowOrder_; }
    const std::string& shareStr() const { return shareStr_; }
    const std::string& titleStr() const { return titleStr_; }
    const std::shared_ptr<NotLoggedInHomeViewController>& notLoggedVC() const { return notLoggedVC_; }

private:
    // The head, the chips, the hooked items three a row, "加载更多", the settings, a gap.
    std::shared_ptr<SectionList> makeSections();
    void setUpMyCells();
    std::shared_ptr<ui::TableViewCell> headCell(ui::TableView& table, ui::IndexPath indexPath);
    void logoutNotification(const fnd::Notification&);
    void backToTop();
    void appearanceStep();
    void updateStatusBarStyle();
    // The posts page of the signed-in user: its own posts (1), favourites (2) or likes (3).
    void pushOwnPosts(const std::string& title, int32_t type);
    void openItemSheet(const fnd::Value& entry);
    void unhook(const fnd::Value& entry);
    void invite(int64_t snsType);
    int64_t selfuid() const;

    fnd::Value articlesArray_ = fnd::Value::array();
    fnd::Value choseArray_ = fnd::Value::array();
    fnd::Value uinfoDict_;
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<NotLoggedInHomeViewController> notLoggedVC_;
    std::shared_ptr<JiazaiMoreViewCell> jiazaiMoreCell_;
    bool isChose_ = false;
    int64_t categoryid_ = 0;
    bool isShowOrder_ = false;
    int64_t totalNum_ = 0;
    std::string shareStr_;
    std::string titleStr_;
    // The latest list request; replies of earlier ones are dropped.
    fnd::RequestSlot list_;
    // Items whose unhook request is out: their taps are ignored.
    std::set<int64_t> unhooking_;
};

}  // namespace zarv
