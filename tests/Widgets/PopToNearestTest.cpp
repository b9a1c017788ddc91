/*
 * Checks that popping to a page class stops at the closest such page below the top one, or at the
 * root when there is none. Each case is a list of names turned into pages and stacked in a visible
 * window; the names left after the pop are compared with the expected ones.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIDriver.h"
#include "Widgets/PopToNearest.h"
#include "ZarvTest.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace zarv {
namespace {

using test::ZarvTest;

// A page named for the test; FlowStartPage is where a flow goes back to.
class FlowPage : public ui::ViewController {
public:
    explicit FlowPage(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};
class FlowStartPage : public FlowPage {
    using FlowPage::FlowPage;
};

// The name's prefix alone picks the class: "start-2" becomes a FlowStartPage, "form" a plain
// FlowPage.
std::shared_ptr<FlowPage> flowPage(const std::string& name) {
    if (name.starts_with("start")) return std::make_shared<FlowStartPage>(name);
    return std::make_shared<FlowPage>(name);
}

std::vector<std::string> flowPageNames(ui::NavigationController& nav) {
    std::vector<std::string> out;
    // The cast is unchecked, so the stack may hold only pages made by flowPage.
    for (const auto& p : nav.viewControllers()) out.push_back(std::static_pointer_cast<FlowPage>(p)->name());
    return out;
}

using PopToNearestTest = ZarvTest;

TEST_F(PopToNearestTest, GoesBackToTheNearestPageOfItsClassElseToTheRoot) {
    struct Case {
        std::vector<std::string> stack;  // bottom to top; the top page asks
        std::vector<std::string> left;
    };
    // The second case tells nearest from first: with two start pages below "confirm", the pop must
    // stop at "start-2" and leave "start-1" under it.
    const Case cases[] = {
        {{"root", "start", "form", "confirm"}, {"root", "start"}},
        {{"root", "start-1", "list", "start-2", "form", "confirm"}, {"root", "start-1", "list", "start-2"}},
        {{"root", "form", "confirm"}, {"root"}},
    };
    for (const auto& c : cases) {
        auto nav = std::make_shared<ui::NavigationController>(flowPage(c.stack.front()));
        auto window = ui::Window::create();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        for (size_t i = 1; i < c.stack.size(); ++i) nav->pushViewController(flowPage(c.stack[i]), false);
        test::finishAnimations();

        popToNearestOf<FlowStartPage>(*nav->topViewController());
        test::finishAnimations();
        EXPECT_EQ(flowPageNames(*nav), c.left) << c.stack.back() << " over " << c.stack.size() - 1 << " pages";
    }
}

}  // namespace
}  // namespace zarv
