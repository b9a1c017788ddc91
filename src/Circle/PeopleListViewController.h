#pragma once

#include <string>

#include "Widgets/PeopleRowsPage.h"

namespace zarv {

// The people results of the community search ("搜索结果"), 20 a page; a row opens the user.
class PeopleListViewController : public PeopleRowsPage {
public:
    PeopleListViewController();

    const std::string& searchStr() const { return searchStr_; }
    void setSearchStr(std::string text) { searchStr_ = std::move(text); }

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;

private:
    std::string searchStr_;
};

}  // namespace zarv
