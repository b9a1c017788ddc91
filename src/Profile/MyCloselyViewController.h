#pragma once

#include <cstdint>
#include <memory>

#include "Core/Followed.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"
#include "Widgets/TabStrip.h"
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
    // Marks the shops' tab or the people's and loads its first page.
    void chooseTab(bool shops);
    std::string emptyText() const;

    int64_t listUID_ = 0;
    bool isShop_ = true;
    std::shared_ptr<ui::View> btnView_;
    TabStrip tabs_;
    ListController<Followed> list_;
};

}  // namespace zarv
