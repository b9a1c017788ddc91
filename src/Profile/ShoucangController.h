#pragma once

#include <memory>

#include "Core/Favourite.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"
#include "Widgets/TableSection.h"
#include "ui/Button.h"

namespace zarv {

// The favourites: collected posts ("帖子") or collected goods ("商品"), switched by two buttons
// under the bar; each switch starts over at the chosen tab's first page. No page opens it. The rows
// of one table are posts or goods as the tab that answered last lists, so the page answers for them
// itself, its posts as the shared post rows do.
class ShoucangController : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    ShoucangController();

    void viewDidLoad() override;

    int64_t numberOfRows(ui::TableView&, int64_t section) override { return list_.rowsIn(section); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;

    bool tieziBtnSelected() const { return tieziBtnSelected_; }
    std::shared_ptr<ui::Button> shangpinBtn() const { return shangpinBtn_.lock(); }
    void switchBtnClick(ui::Button& sender);

private:
    // false: the posts tab; true: the goods tab.
    bool tieziBtnSelected_ = false;
    // The rows held are goods (the goods tab's first page arrived last).
    bool rowsAreGoods_ = false;
    std::weak_ptr<ui::Button> tieziBtn_, shangpinBtn_;
    ListController<Favourite> list_;
    // The posts tab's rows.
    TableSection postRows_;
};

}  // namespace zarv
