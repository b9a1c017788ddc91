#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Widgets/Topbar.h"
#include "ui/ScrollView.h"

namespace zarv {

// Child pages side by side in a horizontally paging scroll view (whose delegate it is, as every
// page is a scroll delegate) under a title bar (Topbar). A
// tap on a title jumps to its page; a swipe moves the bar's marker with the content and switches
// the highlighted title as each page boundary is crossed. Each page change posts
// "scrollViewDidEnd" with {"page": the index as text}, and the new current child hears
// viewWillShow() when it adopts ViewWillShow (also when its title is tapped again).
class ContainerViewController : public QAVBaseViewController {
public:
    static constexpr const char* kScrollViewDidEnd = "scrollViewDidEnd";
    static constexpr double kTopbarY = 65;
    static constexpr double kTopbarHeight = 50;

    ContainerViewController() = default;
    // Keeps the list without laying anything out: setViewControllers() shows them.
    explicit ContainerViewController(std::vector<std::shared_ptr<ui::ViewController>> viewControllers);

    void viewDidLoad() override;

    // Keeps a copy, lays the children out side by side and gives the bar their titles.
    void setViewControllers(const std::vector<std::shared_ptr<ui::ViewController>>& viewControllers);
    const std::vector<std::shared_ptr<ui::ViewController>>& viewControllers() const { return viewControllers_; }
    void setCurrentPage(int64_t page);
    int64_t currentPage() const { return currentPage_; }
    // Made on first use.
    std::shared_ptr<Topbar> topbar();
    std::shared_ptr<ui::ScrollView> scrollView();

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

private:
    void callbackSubViewControllerWillShow();

    void postPage(int64_t page);
    int64_t pageOfOffset(const ui::ScrollView& scrollView) const;

    std::vector<std::shared_ptr<ui::ViewController>> viewControllers_;
    std::shared_ptr<Topbar> topbar_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    int64_t currentPage_ = 0;
};

}  // namespace zarv
