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

// The page on top of the stack, as the type the test expects (null when it is another).
template <class Page>
std::shared_ptr<Page> topAs(const std::shared_ptr<ui::NavigationController>& nav) {
    return std::dynamic_pointer_cast<Page>(nav->topViewController());
}

}  // namespace zarv::test
