#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/MainTabBarPage.h"
#include "Core/RecordView.h"
#include "Core/User.h"
#include "Core/ZoomSummary.h"
#include "Widgets/QAVListPage.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The circle directory ("发现"): a grid of circles, three at first and all of them unfolded, over
// a paged list of the circles' posts. A circle opens its home; a post its detail page.
class ComMainViewController : public QAVListPage, public MainTabBarPage {
public:
    static constexpr double kGridCellX = 95;
    static constexpr double kGridCellY = 90;

    ComMainViewController();
    ~ComMainViewController() override;

    void viewDidLoad() override;
    void mainTabBarFirstSelect() override;
    void mainTabBarSelectAgain() override;

    // Shows the first n circles (n 0 or no circles: nothing changes).
    void moreZoom(uint64_t n);
    void showMoreViewAction();
    std::shared_ptr<ui::View> commViewTag(int64_t tag, const std::string& imageStr, const std::string& title);
    void selectComm(int64_t tag);
    void delTopic(const fnd::Notification& notification);

    int64_t numberOfSections(ui::TableView&) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

    const RecordList<ZoomSummary>& commArray() const { return commArray_; }
    uint64_t showCommCount() const { return showCommCount_; }

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;
    void firstPageDidArrive(int64_t code, const fnd::Value& data) override;

private:
    void buildHeadView();
    void openUser(const User& user);
    void openCircle(const ZoomSummary& circle);

    RecordList<ZoomSummary> commArray_{fnd::Value::array()};
    uint64_t showCommCount_ = 3;
    std::shared_ptr<ui::View> tableViewHeadView_, commSelectView_, showMoreView_;
    std::shared_ptr<ui::Label> showMoreLab_, lab1_, lab2_, lab3_;
    std::shared_ptr<ui::ImageView> showMoreImage_;
};

}  // namespace zarv
