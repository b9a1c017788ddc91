#pragma once

#include <memory>

#include "Core/QAVBaseViewController.h"
#include "Core/ThemeSummary.h"
#include "Widgets/ListController.h"

namespace zarv {

// "全部活动": every post theme as a picture row, ten a page; a row opens the theme's page.
class ActivityListController : public QAVBaseViewController {
public:
    ActivityListController();

    void viewDidLoad() override;

private:
    ListController<ThemeSummary> list_;
};

}  // namespace zarv
