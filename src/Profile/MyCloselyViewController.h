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
class MyCloselyViewController : public QAVBaseViewController, public ui::TableViewDataSource {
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

    int64_t numberOfSections(ui::TableView&) override { return 1; }
    int64_t numberOfRows(ui::TableView&, int64_t section) override { return list_.rowsIn(section); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

    const std::shared_ptr<ui::View>& selectLine();

private:
    void chooseTab(bool shops);
    std::string emptyText() const;

    int64_t listUID_ = 0;
    bool isShop_ = true;
    std::shared_ptr<ui::View> btnView_, selectLine_;
    std::shared_ptr<ui::Button> shopBtn_, productBtn_;
    ListController<Followed> list_;
};

}  // namespace zarv
