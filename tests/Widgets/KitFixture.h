#pragma once

#include <memory>

#include "Core/QAVBaseViewController.h"
#include "UIDriver.h"
#include "ZarvTest.h"
#include "ui/Control.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace zarv::test {

// A plain page at the root of a navigation stack in the key window, for the kit's views.
class KitTest : public ZarvTest {
protected:
    class HostPage : public QAVBaseViewController {};

    void SetUp() override {
        ZarvTest::SetUp();
        nav = std::make_shared<ui::NavigationController>(page);
        nav->setNavigationBarHidden(true);
        window = ui::Window::create();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        finishAnimations();
    }
    void TearDown() override {
        page.reset();
        nav.reset();
        window.reset();
        ZarvTest::TearDown();
    }

    // A person's tap on a backdrop or cover at its top-left corner, where nothing covers it
    // (the driver's tap goes to the middle, where a panel sits).
    bool tapCorner(const std::shared_ptr<ui::View>& backdrop) {
        const ui::Point corner = backdrop->convertPointTo({5, 5}, nullptr);
        if (window->hitTestPoint(corner) != backdrop) return false;
        if (auto control = std::dynamic_pointer_cast<ui::Control>(backdrop)) return control->performTap({5, 5});
        if (backdrop->gestureRecognizers().empty()) return false;
        auto recognizer = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(backdrop->gestureRecognizers().front());
        return recognizer && recognizer->simulateTap({5, 5});
    }

    std::shared_ptr<HostPage> page = std::make_shared<HostPage>();
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

}  // namespace zarv::test
