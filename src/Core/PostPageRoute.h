#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace zarv {

// The page a row of posts opens, through the route table: a video post's page playing videoURL
// (empty: the page loads the address itself), else the post page; for the caller to push.
class PostPageRoute {
public:
    static std::shared_ptr<ui::ViewController> pageFor(int64_t tid, bool isVideo, const std::string& videoURL,
                                                       uint64_t fromType);
};

}  // namespace zarv
