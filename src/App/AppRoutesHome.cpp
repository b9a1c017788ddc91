/*
 * Fills the home feature's routes to a special topic and a post list.
 */
#include "App/AppRoutes.h"

#include "App/NewPageWith.h"
#include "Core/HomeRoutes.h"
#include "Home/TopicListViewController.h"
#include "Home/TopicSpecialViewController.h"

namespace zarv {

// A special topic and a list of posts.
void AppRoutes::fillHome(HomeRoutes& routes) {
    routes.topicSpecialPage = newPageWith<TopicSpecialViewController>(&TopicSpecialViewController::setThemeId);
    // Written out because this page takes its three inputs in the constructor, not through a
    // setter.
    routes.postListPage = [](int64_t listEnum, int64_t attributeId, const PostListAttribute& attribute) -> Routes::Page {
        return std::make_shared<TopicListViewController>(listEnum, attributeId, attribute.value());
    };
}

}  // namespace zarv
