#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "Core/SubTagsReply.h"
#include "Core/Tag.h"
#include "Core/User.h"
#include "Core/ZoomSummary.h"
#include "Widgets/EmptyState.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// The sub-tags of one tag in groups, three to a row, under a head that shows the circle tied to
// the tag: its name, a few members' pictures and the member count. A sub-tag opens its screening
// results; the head opens the circle once a reply has brought one.
class MainSonTagsViewController : public QAVBaseViewController,
                                  public QAVTableViewRefreshDelegate,
                                  public ui::TableViewDataSource {
public:
    static constexpr double kHeadHeight = 88;
    static constexpr double kHeadHeightWithoutMembers = 58;
    static constexpr double kMemberStep = 38;

    int64_t tagId() const { return tagId_; }
    void setTagId(int64_t id) { tagId_ = id; }
    void setTagName(std::string name) { tagName_ = std::move(name); }

    void viewDidLoad() override;

    void headerRereshing() override;
    bool respondsToHeaderRereshing() const override { return true; }
    void setupTableHeadView();

    int64_t numberOfSections(ui::TableView&) override;
    int64_t numberOfRows(ui::TableView&, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;

private:
    void gotoZoomMainViewController();

    void replyArrived(const fnd::Value& data);
    void buildTableHeadView(double W);
    void openResults(const Tag& tag);

    int64_t tagId_ = 0;
    std::string tagName_;
    RecordList<SubTagGroup> allMessageArray_;
    ZoomSummary spDic_;
    RecordList<User> usersArray_;
    EmptyState emptyState_;

    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<ui::View> tableViewHeadView_, usersView_;
    std::shared_ptr<ui::Label> tableViewHeadLab_;
};

}  // namespace zarv
