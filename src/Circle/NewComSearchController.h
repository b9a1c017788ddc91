#pragma once

#include <string>

#include "Widgets/QAVListPage.h"

namespace zarv {

// The community's own post search ("相关帖子"), 10 a page; a post opens its page.
class NewComSearchController : public QAVListPage {
public:
    static constexpr uint64_t kFromSearch = 5;

    NewComSearchController();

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
