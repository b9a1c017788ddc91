#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace zarv {

class Post;

// The page a post opens by its kind: the video post page (playing `videoURL` when the opener has
// it, "" to let the page load it) or the post detail page with its tab bar shown, each told the
// page-source code `fromType`. Nothing while the post routes are unfilled.
class PostKindRoute {
public:
    static std::shared_ptr<ui::ViewController> page(int64_t id, bool video, const std::string& videoURL, uint64_t fromType);
    static std::shared_ptr<ui::ViewController> page(const Post& post, uint64_t fromType);
};

}  // namespace zarv
