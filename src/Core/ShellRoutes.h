#pragma once

#include <cstdint>
#include "Core/Route.h"
#include "Core/Routes.h"

namespace zarv {

class TagMoveTransitionProtocol;

// The shell's frame as the features and the core reach it: the window, the root and tab bar
// pages, the first run's interest picker and the kinds of pages on the navigation stack.
class ShellRoutes {
public:
    using Page = Routes::Page;
    using Navigation = Routes::Navigation;

    // The application delegate's window and root page, and its navigation stack; nothing without
    // the app's delegate (a page shown on its own).
    Route<std::shared_ptr<ui::Window>()> appWindow{"ShellRoutes.appWindow"};
    Route<Page()> rootPage{"ShellRoutes.rootPage"};
    Route<Navigation()> appNavigation{"ShellRoutes.appNavigation"};
    // The main tab bar's navigation stack; its moving-picture pushes; selecting a tab by index.
    Route<Navigation()> tabBarNavigation{"ShellRoutes.tabBarNavigation"};
    Route<std::shared_ptr<TagMoveTransitionProtocol>()> tabBarTransitions{"ShellRoutes.tabBarTransitions"};
    Route<void(int64_t index)> selectTab{"ShellRoutes.selectTab"};
    // The video player turned the screen lock on or off.
    Route<void(bool locked)> setLockScreen{"ShellRoutes.setLockScreen"};
    // The first run's interest picker.
    Route<Page()> interestSelectPage{"ShellRoutes.interestSelectPage"};
    // Whether a page is of a kind (Routes::isPage asks it).
    Route<bool(const Page& page, Routes::PageKind kind)> pageIs{"ShellRoutes.pageIs"};
};

}  // namespace zarv
