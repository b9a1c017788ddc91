#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace zarv {

class AppEnvironment;
class Post;

// The page a post opens by its kind: the video post page (playing `videoURL` when the opener has
// it, "" to let the page load it) or the post detail page with its tab bar shown, each told the
// page-source code `fromType`, through the post routes of env. Nothing while they are unfilled.
class PostKindRoute {
public:
    static std::shared_ptr<ui::ViewController> page(AppEnvironment& env, int64_t id, bool video,
                                                    const std::string& videoURL, uint64_t fromType);
    static std::shared_ptr<ui::ViewController> page(AppEnvironment& env, const Post& post, uint64_t fromType);
};

}  // namespace zarv
