#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Value.h"
#include "ui/ViewController.h"

namespace zarv {

// Where both post pages lead: the pages they push on their navigation stack for a goods record,
// an author and a web link of the post.
class PostRoutes {
public:
    // Pushes page on from's navigation stack (nothing without one).
    static void push(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& page);
    // The goods router for goods of post topicId: a sign-up or editorial page it hands back learns
    // the post before it is pushed.
    static void openGoods(ui::ViewController& from, const fnd::Value& goods, int64_t topicId);
    // Another user's page.
    static void openUser(ui::ViewController& from, int64_t uid);
    // The in-app web page, for http and https addresses only.
    static void openWeb(ui::ViewController& from, const std::string& url);
    static bool isWebAddress(const std::string& url);
};

}  // namespace zarv
