#pragma once

#include <cstdint>

#include "Core/QAVBaseViewController.h"
#include "Core/User.h"
#include "Widgets/ListController.h"

namespace zarv {

// The users related to one user, 20 a page: kind 0 the user's fans ("粉丝"), 1 the users the user
// follows ("关注"), 2 the community's popular experts ("热门达人"). A row opens the user's page.
class FansViewController : public QAVBaseViewController {
public:
    FansViewController();

    void viewDidLoad() override;

    void setListUID(int64_t uid) { listUID_ = uid; }
    void setListType(int32_t type) { listType_ = type; }

private:
    int64_t listUID_ = 0;
    int32_t listType_ = 0;
    ListController<User> list_;
};

}  // namespace zarv
