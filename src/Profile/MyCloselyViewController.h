#pragma once

#include <cstdint>
#include <memory>

#include "Core/Followed.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"
#include "ui/Button.h"
#include "ui/View.h"

namespace zarv {

// "关注": the shops and the people one user follows, on two tabs (shops first), 20 a page. A tab
// change loads the new tab's first page at once; a late reply for the tab left behind is dropped.
class MyCloselyViewController : public QAVBaseViewController {
public:
    static constexpr double kStripHeight = 50;

    MyCloselyViewController();

    void viewDidLoad() override;

    void setListUID(int64_t uid) { listUID_ = uid; }

private:
    // Marks and colours the shops' tab or the people's; chooseTab also loads its first page.
    void showTab(bool shops);
    void chooseTab(bool shops);
    std::string emptyText() const;

    int64_t listUID_ = 0;
    bool isShop_ = true;
    std::shared_ptr<ui::View> btnView_, selectLine_;
    std::shared_ptr<ui::Button> shopBtn_, productBtn_;
    ListController<Followed> list_;
};

}  // namespace zarv
