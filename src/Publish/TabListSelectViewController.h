#pragma once

#include <functional>
#include <memory>

#include "Core/QAVBaseViewController.h"
#include "Core/TopicCategory.h"
#include "Widgets/ListController.h"
#include "foundation/Value.h"

namespace zarv {

// The category page "分类标签": the server's tab list (GET "tab/list.json?", the payload is the
// array of {id, name}), one 50-point row per tab, pulled down to reload. A tap hands the tab's
// record to the block and pops the page; leaving by the back button calls nothing.
class TabListSelectViewController : public QAVBaseViewController {
public:
    using ReturnTabMessage = std::function<void(const fnd::Value& tab)>;
    static constexpr double kRowHeight = 50;
    static constexpr const char* kReuseIdentifier = "TabListSelectReuseIdentifier";

    static std::shared_ptr<TabListSelectViewController> initWithReturnTabMessage(ReturnTabMessage block);
    TabListSelectViewController();

    void viewDidLoad() override;

    // The tabs of the last successful load, in server order.
    const ListController<TopicCategory>& list() const { return list_; }

    // Hands the tab's record to the block (when set) and pops the page.
    void chooseTab(const TopicCategory& tab);

private:
    ReturnTabMessage returmMessage_;
    ListController<TopicCategory> list_;
};

}  // namespace zarv
