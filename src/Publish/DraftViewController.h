#pragma once

#include <memory>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Publish/DraftManager.h"
#include "Widgets/EmptyState.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// The backup box "备份箱": the newest backup copy of the signed-in user's new posts, read once
// off the main thread. A tap reopens the copy in the composer; "清空备份箱" empties the box after
// asking.
class DraftViewController : public QAVBaseViewController,
                            public QAVTableViewRefreshDelegate,
                            public ui::TableViewDataSource {
public:
    static constexpr double kRowHeight = 80;
    static constexpr const char* kReuseIdentifier = "TopicListDraftCellIdentifier";

    void viewDidLoad() override;
    void setupViews() override;
    void btnRight() override;

    const std::vector<DraftRecord>& messageArray() const { return messageArray_; }

    int64_t numberOfRows(ui::TableView&, int64_t) override { return static_cast<int64_t>(messageArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    // "帖子包含图片%d张,视频%d段" of a copy (the cover counts as a picture).
    static std::string detailText(const DraftRecord& record);

    void loadDrafts();
    void clearDrafts();

    std::vector<DraftRecord> messageArray_;
    EmptyState emptyState_;
    std::shared_ptr<QAVTableView> myTableView_;
};

}  // namespace zarv
