/*
 * Makes the page behind each of a user's counters and gives it the user's id before handing it
 * back, so the caller only has to show it.
 */
#include "Profile/UserListPages.h"

#include "Profile/FansViewController.h"
#include "Profile/LevelRuleViewController.h"
#include "Profile/MyCloselyViewController.h"

namespace zarv {

std::shared_ptr<ui::ViewController> UserListPages::fans(int64_t uid) {
    auto page = std::make_shared<FansViewController>();
    page->setListUID(uid);
    // The fans page takes a list type besides the id.
    page->setListType(0);
    return page;
}

std::shared_ptr<ui::ViewController> UserListPages::follows(int64_t uid) {
    auto page = std::make_shared<MyCloselyViewController>();
    page->setListUID(uid);
    return page;
}

std::shared_ptr<ui::ViewController> UserListPages::levelRule(int64_t uid) {
    auto page = std::make_shared<LevelRuleViewController>();
    page->setTouid(uid);
    return page;
}

}  // namespace zarv
