#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/MainTabBarPage.h"
#include "Core/Post.h"
#include "Core/QAVBaseViewController.h"
#include "Core/RecordView.h"
#include "Core/User.h"
#include "Core/ZoomSummary.h"
#include "Widgets/ListController.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The circle directory ("发现"): a grid of circles, three at first and all of them unfolded, over
// a paged list of the circles' posts. A circle opens its home; a post its detail page.
class ComMainViewController : public QAVBaseViewController, public MainTabBarPage {
public:
    static constexpr double kGridCellX = 95;
    static constexpr double kGridCellY = 90;

    ComMainViewController();
    ~ComMainViewController() override;

    void viewDidLoad() override;
    void mainTabBarFirstSelect() override { list_.reload(); }
    void mainTabBarSelectAgain() override { list_.scrollToTop(); }

    // Shows the first n circles (n 0 or no circles: nothing changes).
    void delTopic(const fnd::Notification& notification);

    const ListController<Post>& list() const { return list_; }

protected:
    // Asks for the circles and a page of their posts from `start`.
    virtual void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed);

private:
    void moreZoom(uint64_t n);
    void showMoreViewAction();
    std::shared_ptr<ui::View> commViewTag(int64_t tag, const std::string& imageStr, const std::string& title);
    void selectComm(int64_t tag);

    void setupTable(QAVTableView& table);
    // The circles' posts, each row's height kept by the table.
    TableSection posts();
    void buildHeadView();
    void openUser(const User& user);
    void openCircle(const ZoomSummary& circle);

    ListController<Post> list_;
    RecordList<ZoomSummary> commArray_{fnd::Value::array()};
    uint64_t showCommCount_ = 3;
    std::shared_ptr<ui::View> tableViewHeadView_, commSelectView_, showMoreView_;
    std::shared_ptr<ui::Label> showMoreLab_, lab1_, lab2_, lab3_;
    std::shared_ptr<ui::ImageView> showMoreImage_;
};

}  // namespace zarv
