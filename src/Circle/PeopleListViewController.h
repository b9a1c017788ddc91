#pragma once

#include <string>

#include "Widgets/QAVListPage.h"

namespace zarv {

// The people results of the community search ("搜索结果"), 20 a page; a row opens the user.
class PeopleListViewController : public QAVListPage {
public:
    PeopleListViewController();

    const std::string& searchStr() const { return searchStr_; }
    void setSearchStr(std::string text) { searchStr_ = std::move(text); }
    const fnd::Value& messageArray() const { return rows(); }

    int64_t numberOfSections(ui::TableView&) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;

private:
    std::string searchStr_;
};

}  // namespace zarv
