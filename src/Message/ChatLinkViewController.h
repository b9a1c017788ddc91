#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Message/ChatLinkModel.h"
#include "Widgets/EmptyState.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// "我的通知": the signed-in user's conversation rows from the chat store, newest first. Every
// appearance and every pull fetches the messages that arrived while the app was away, then
// reloads; a row change anywhere reloads too. A private-chat row opens its conversation; a swipe
// deletes the row and keeps its messages: the row goes once the store has deleted it, and a store
// that fails says so and keeps it.
class ChatLinkViewController : public QAVBaseViewController,
                               public ui::TableViewDataSource,
                               public QAVTableViewRefreshDelegate {
public:
    static constexpr double kRowHeight = 70;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void btnLeft() override;

    void headerRereshing() override;
    bool respondsToHeaderRereshing() const override { return true; }
    bool respondsToFooterRereshing() const override { return false; }

    int64_t numberOfRows(ui::TableView&, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRow(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath path) override;

    const std::vector<std::shared_ptr<ChatLinkModel>>& messageArray() const { return messageArray_; }

private:
    void loadLinkMessage();

    void linksChanged(const fnd::Notification&);
    void rowDeleted(int64_t peer);

    std::vector<std::shared_ptr<ChatLinkModel>> messageArray_;
    // The peers whose rows the store is deleting.
    std::set<int64_t> deleting_;
    EmptyState emptyState_;
    std::shared_ptr<QAVTableView> myTableView_;
};

}  // namespace zarv
