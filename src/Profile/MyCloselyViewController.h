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

    int64_t listUID() const { return listUID_; }
    void setListUID(int64_t uid) { listUID_ = uid; }
    bool isShop() const { return isShop_; }
    const ListController<Followed>& list() const { return list_; }

    void shopBtnClick() { chooseTab(true); }
    void productBtnClick() { chooseTab(false); }
    void updateSelectLine(bool shops);

    const std::shared_ptr<ui::View>& selectLine();

private:
    void chooseTab(bool shops);
    // The followed rows: a shop or a person a row, as the tab shown says.
    TableSection followedRows();
    std::string emptyText() const;

    int64_t listUID_ = 0;
    bool isShop_ = true;
    std::shared_ptr<ui::View> btnView_, selectLine_;
    std::shared_ptr<ui::Button> shopBtn_, productBtn_;
    ListController<Followed> list_;
};

}  // namespace zarv
