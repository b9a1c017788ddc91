#pragma once

#include <memory>

#include "Core/QAVBaseViewController.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/SecondPageTBarDelegate.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;
class SecondPageTbar;

// A goods page in two pages, as a frame without data: the first page lists the information,
// review and store rows; dragging more than 80 points past its end brings up the second page with
// a three-tab bar, a pull-down hint and a back-to-top button; pulling the second page down more
// than 80 points, or the button, returns.
class NewProductController : public QAVBaseViewController,
                             public QAVTableViewRefreshDelegate,
                             public ui::TableViewDataSource,
                             public SecondPageTBarDelegate {
public:
    static constexpr int64_t kFirstPageTag = 100;
    static constexpr int64_t kSecondPageTag = 200;
    static constexpr double kPullDistance = 80;

    void viewDidLoad() override;

    int64_t numberOfSections(ui::TableView&) override { return 2; }
    int64_t numberOfRows(ui::TableView&, int64_t section) override { return section == 0 ? 10 : 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double estimatedHeightForRow(ui::TableView& t, ui::IndexPath p) override { return heightForRow(t, p); }
    void willDisplayCell(ui::TableView&, ui::TableViewCell&, ui::IndexPath) override {}
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void tabBar(SecondPageTbar& bar, int64_t index) override;

    void backBtn();
    // The top bar's alpha for a vertical offset of the first page.
    static double barAlphaForOffset(double y);

private:
    void backToTopView();

    void showSecondPage();
    void showFirstPage(bool toTop);
    const std::shared_ptr<ui::ScrollView>& secondPage();
    const std::shared_ptr<ui::Label>& hintLabel();

    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<ui::ScrollView> secScrollView_;
    std::shared_ptr<ui::Label> secPageHeaderLabel_;
    std::shared_ptr<ui::Button> backToTopBtn_;
    std::shared_ptr<SecondPageTbar> topBar_;
    std::shared_ptr<ui::View> headView_, botomView_;
};

}  // namespace zarv
