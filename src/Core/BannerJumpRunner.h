#pragma once

#include <cstdint>

#include "foundation/Value.h"

namespace zarv {

class QAVBaseViewController;

// Server content a page runs through the banner router (a carousel's banner, a feed's picture
// row): the page the router answers is pushed on the page's own navigation stack or on the tab
// bar's, and a jump type this version does not know says "当前版本不支持此功能". The page is held
// weakly while the router works.
class BannerJumpRunner {
public:
    enum class PushOn { Page, TabBar };

    static void run(QAVBaseViewController& page, int32_t type, const fnd::Value& item, const fnd::Value& share, PushOn pushOn);
};

}  // namespace zarv
