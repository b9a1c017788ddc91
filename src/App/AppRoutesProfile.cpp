/*
 * Fills the profile routes; each call builds a new controller and sets its values before handing
 * it over, so the caller receives a configured page.
 */
#include "App/AppRoutes.h"

#include "App/NewPageWith.h"
#include "Core/ProfileRoutes.h"
#include "Profile/BianjiController.h"
#include "Profile/FansViewController.h"
#include "Profile/HuiTieViewController.h"
#include "Profile/TadeViewController.h"
#include "Profile/TieziShowController.h"

namespace zarv {

// A user, the replies, lists of posts and people, and the first profile editor.
void AppRoutes::fillProfile(ProfileRoutes& routes) {
    routes.userPage = newPageWith<TadeViewController>(&TadeViewController::setUidNum);
    routes.repliesPage = []() -> Routes::Page { return std::make_shared<HuiTieViewController>(); };
    // The meaning of id depends on kind, so the two must be passed as a matching pair.
    routes.postsShowPage = [](const std::string& title, int64_t id, int32_t kind) -> Routes::Page {
        auto page = std::make_shared<TieziShowController>();
        page->setTitleStr(title);
        page->setIdNum(id);
        page->setTypeNum(kind);
        return page;
    };
    // The user id and the list type together choose the people shown; both are set before the page
    // is returned.
    routes.peopleListPage = [](int64_t uid, int32_t listType) -> Routes::Page {
        auto page = std::make_shared<FansViewController>();
        page->setListUID(uid);
        page->setListType(listType);
        return page;
    };
    // The flag is what sets this editor apart from a plain BianjiController, so it must be set
    // before the page is shown.
    routes.firstLoginProfileEditor = []() -> Routes::Page {
        auto editor = std::make_shared<BianjiController>();
        editor->setFirstLogin(true);
        return editor;
    };
}

}  // namespace zarv
