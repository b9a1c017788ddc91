#pragma once

#include <memory>

#include "Core/Favourite.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"
#include "ui/Button.h"

namespace zarv {

// The favourites: collected posts ("帖子") or collected goods ("商品"), switched by two buttons
// under the bar; each switch starts over at the chosen tab's first page. No page opens it. The rows
// of its one table are the shared post rows or goods rows, as the tab that answered last lists.
class ShoucangController : public QAVBaseViewController {
public:
    ShoucangController();

    void viewDidLoad() override;

    // Shows the goods tab, or the posts tab, from its first page.
    void chooseTab(bool goods);

private:
    bool goodsTab_ = false;
    // The rows held are goods (the goods tab's first page arrived last).
    bool rowsAreGoods_ = false;
    std::weak_ptr<ui::Button> postsBtn_, goodsBtn_;
    ListController<Favourite> list_;
};

}  // namespace zarv
