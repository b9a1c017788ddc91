#pragma once

#include <functional>
#include <memory>

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"

namespace zarv {

// The category page "分类标签", least form: made with the block that receives the chosen tab
// record ({id, name}); the page pops itself after calling it.
class TabListSelectViewController : public QAVBaseViewController {
public:
    using ReturnTabMessage = std::function<void(const fnd::Value& tab)>;

    static std::shared_ptr<TabListSelectViewController> initWithReturnTabMessage(ReturnTabMessage block);

    void viewDidLoad() override;

    // Hands the tab to the block and pops the page.
    void chooseTab(const fnd::Value& tab);

private:
    ReturnTabMessage returnTabMessage_;
};

}  // namespace zarv
