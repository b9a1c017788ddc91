#pragma once

namespace zarv {

// Posted by the message centre and the community tab: user info `location` (tab 0 to 3) and
// `number` (the count; a number on the me tab, a dot on the others).
inline constexpr const char* kMainTableBarViewControllerHint = "kMainTableBarViewControllerHint";

// What a root page of the main tab bar answers: the tab became the selected one, and the
// selected tab was tapped again. Both do nothing unless the page overrides them.
class MainTabBarPage {
public:
    virtual ~MainTabBarPage() = default;
    virtual void mainTabBarFirstSelect() {}
    virtual void mainTabBarSelectAgain() {}
};

}  // namespace zarv
