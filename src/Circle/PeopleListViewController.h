#pragma once

#include <string>

#include "Widgets/PeopleRowsPage.h"

namespace zarv {

// The people results of the community search ("搜索结果"), 20 a page; a row opens the user.
class PeopleListViewController : public PeopleRowsPage {
public:
    PeopleListViewController();

    void viewDidLoad() override;

    const std::string& searchStr() const { return searchStr_; }
    void setSearchStr(std::string text) { searchStr_ = std::move(text); }

private:
    std::string searchStr_;
};

}  // namespace zarv
