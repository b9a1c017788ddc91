#pragma once

#include <cstdint>
#include <string>

#include "Core/HookedItemsPage.h"
#include "Core/User.h"

namespace zarv {

// The signed-in user's own page as the server answers it (the Me page and the profile editor):
// the profile, the first page of hooked items, their categories, whether orders show, and the
// address the app shares.
class MyPage : public HookedItemsPage {
public:
    using HookedItemsPage::HookedItemsPage;

    User info() const { return User(object("uinfo")); }
    // The categories (TopicCategory records) as sent (nil when absent).
    fnd::Value categories() const { return object("categorys"); }
    bool showsOrders() const { return int32("showOrder") == 1; }
    std::string shareURL() const { return text("share"); }
};

}  // namespace zarv
