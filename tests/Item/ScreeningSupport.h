#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace zarv::test {

// Tag records {id, name} from names, ids counting from first.
inline nlohmann::json tagsJson(const std::vector<std::string>& names, int64_t first = 300) {
    nlohmann::json tags = nlohmann::json::array();
    for (const auto& n : names) tags.push_back({{"id", first++}, {"name", n}});
    return tags;
}

// A search answer with one post and one goods: the results show the post (kFoundPost) on the posts
// tab and the goods (kFoundGoods) on the goods tab.
inline constexpr const char* kFoundPost = "手冲咖啡第一杯";
inline constexpr const char* kFoundGoods = "玻璃滤杯";
inline nlohmann::json postAndGoods() {
    return {{"ttotal", 1},
            {"ptotal", 1},
            {"tdatas", nlohmann::json::array({{{"id", 2001}, {"type", 0}, {"title", kFoundPost}, {"user", {{"nick", "阿橙"}}}}})},
            {"pdatas", nlohmann::json::array({{{"id", 3001}, {"target", 0}, {"type", 1}, {"title", kFoundGoods}, {"price", 8900}}})}};
}

// The page on top of the stack, as the type the test expects (null when it is another).
template <class Page>
std::shared_ptr<Page> topAs(const std::shared_ptr<ui::NavigationController>& nav) {
    return std::dynamic_pointer_cast<Page>(nav->topViewController());
}

}  // namespace zarv::test
