#pragma once

#include <string>

#include "Core/QAVBaseViewController.h"
#include "Core/User.h"
#include "Widgets/ListController.h"

namespace zarv {

// The people results of the community search ("搜索结果"), 20 a page; a row opens the user.
class PeopleListViewController : public QAVBaseViewController {
public:
    PeopleListViewController();

    void viewDidLoad() override;

    const std::string& searchStr() const { return searchStr_; }
    void setSearchStr(std::string text) { searchStr_ = std::move(text); }

private:
    std::string searchStr_;
    ListController<User> list_;
};

}  // namespace zarv
