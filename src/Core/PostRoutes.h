#pragma once

#include <cstdint>
#include <string>

#include "foundation/Value.h"

namespace zarv {

class QAVBaseViewController;

// Where the post pages lead: the pages they push for a goods record, an author and a web link of
// the post.
class PostRoutes {
public:
    // The goods router for goods of post topicId: a sign-up or editorial page it hands back learns
    // the post before it is pushed.
    static void openGoods(QAVBaseViewController& from, const fnd::Value& goods, int64_t topicId);
    // Another user's page.
    static void openUser(QAVBaseViewController& from, int64_t uid);
    // The in-app web page, for http and https addresses only.
    static void openWeb(QAVBaseViewController& from, const std::string& url);
    static bool isWebAddress(const std::string& url);
};

}  // namespace zarv
