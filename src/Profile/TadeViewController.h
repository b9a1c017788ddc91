#pragma once

#include <cstdint>
#include <memory>

#include "Core/QAVBaseViewController.h"
#include "Core/HookedItemEntry.h"
#include "Core/Post.h"
#include "Core/RecordView.h"
#include "Core/Reply.h"
#include "Core/User.h"
#include "Core/VerificationItem.h"
#include "Profile/UserPageHeader.h"
#include "Profile/HookedItemsRows.h"
#include "Profile/TadeHeadCell.h"
#include "Profile/XuanzeView.h"
#include "Widgets/EmptyState.h"
#include "Widgets/Pager.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/RecordLoad.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;
class SectionList;

// Another user's page: the header (avatar, level, counts, follow and private chat), the items the
// user is hooked on three to a row with a row that loads more of them, and the user's posts and
// replies on two tabs that page further when pulled up. Made plainly, given the user with
// setUidNum(), pushed.
//
// Its requests are sequenced: a reload drops a next page in flight; a page of the tab that is not
// on screen (the user switched meanwhile) joins its own list without touching the rows shown.
//
// The page answers its header and its tabs; the hooked items' rows are a part of their own.
class TadeViewController : public QAVBaseViewController,
                           public QAVTableViewRefreshDelegate,
                           public TadeHeadCellDelegate,
                           public XuanzeViewDelegate {
public:
    static constexpr uint64_t kFromUserPage = 18;

    TadeViewController();
    ~TadeViewController() override;

    void viewDidLoad() override;

    int64_t uidNum() const { return uidNum_; }
    void setUidNum(int64_t uid) { uidNum_ = uid; }

    void headerRereshing() override;
    void footerRereshing() override;
    bool respondsToHeaderRereshing() const override { return true; }
    bool respondsToFooterRereshing() const override { return true; }

    // Header and tabs.
    void tadeHeadCell(TadeHeadCell& cell, ui::ImageView& view) override;
    void tadeHeadCell(TadeHeadCell& cell, ui::Button& button) override;
    void xuanzeViewfatieButtonDidClick(XuanzeView& view) override;
    void xuanzeViewhuitieButtonDidClick(XuanzeView& view) override;


    // The user record of the last answer.
    const User& infoDict() const { return load_.shown().user; }
    const User& userInfo() const { return load_.shown().user; }
    int64_t fans() const { return load_.shown().fans; }
    bool fatieSelected() const { return fatieSelected_; }

private:
    void makePager(PagedRows& pager, bool posts);
    // The list of the chosen tab.
    const PagedRows& shownList() const;
    // A first page taken, whatever it holds (without the user the header is empty): what comes
    // with the user (the hooked items, the first pages of the posts and the replies), then the
    // user itself.
    void takeLists(int64_t code, const fnd::Value& data, const UserPageHeader& next);
    void showUser(const UserPageHeader& shown);
    void chooseTab(bool posts);
    void updateFooter();
    // The empty-content view says the chosen tab has nothing, beneath the tab row, once the
    // user's page has come.
    void updateEmptyState();
    // A hooked item: its post or its goods; the more row: the next items.
    void hookedItemTapped(const HookedItemEntry& entry);
    void moreHookedTapped(JiazaiMoreViewCell& cell);
    size_t hookedRows() const;
    // The header, the hooked items, "加载更多", the tabs, and the chosen tab's posts or replies.
    std::shared_ptr<SectionList> makeSections();
    // The user's header, and the rows of what the user has hooked (a title row, then three a row).
    std::shared_ptr<ui::TableViewCell> headerCell(ui::TableView& tableView, ui::IndexPath indexPath);
    std::shared_ptr<ui::TableViewCell> hookedCell(ui::TableView& tableView, ui::IndexPath indexPath);

    int64_t uidNum_ = 0;
    // The user shown above the lists: the record of the page, which a refresh loads again.
    RecordLoad<UserPageHeader> load_;
    std::shared_ptr<HookedItemsRows> hooked_ = std::make_shared<HookedItemsRows>();
    // The user's own posts and replies (their first pages come with the user's page).
    Pager<Post> posts_;
    Pager<Reply> replies_;
    EmptyState emptyState_;
    bool fatieSelected_ = true;
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> myTableView_;
};

}  // namespace zarv
