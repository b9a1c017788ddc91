#pragma once

#include <cstdint>

#include "Core/MainTabBarPage.h"
#include "Core/MallShowcase.h"
#include "Core/QAVBaseViewController.h"
#include "Mall/NewShopLinks.h"
#include "Widgets/ListController.h"

namespace zarv {

// Root page of the mall tab of the main tab bar: rows of a large promotional picture over a
// sideways strip of goods tiles, ten at a time from the server. Pictures open a post, a post
// special topic or a video post; tiles go through the goods router; the bar's buttons open
// screening and the message centre. Pages open on the main tab bar's navigation controller.
class NewShoppingController : public QAVBaseViewController, public MainTabBarPage {
public:
    static constexpr int64_t kPageSize = 10;

    NewShoppingController();

    void viewDidLoad() override;

    void mainTabBarFirstSelect() override { list_.reload(); }
    void mainTabBarSelectAgain() override { list_.scrollToTop(); }
    void btnLeft() override { links_.openSearch(); }
    void btnRight() override { links_.openMessageCentre(); }

    int32_t total() const { return static_cast<int32_t>(list_.total()); }

private:
    // The showcases' rows, filled once the table has laid each out.
    TableSection showcaseRows();

    ListController<MallShowcase> list_;
    NewShopLinks links_{*this};
};

}  // namespace zarv
