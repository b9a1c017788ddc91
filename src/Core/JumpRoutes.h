#pragma once

#include <cstdint>
#include "Core/Route.h"
#include "Core/Routes.h"
#include "foundation/Value.h"

namespace zarv {

// The routers' tables (VOZedorJump, VOZedorProduct): they take the server's item and goods
// records whole, as the banners, the pushes and the goods cards send them.
class JumpRoutes {
public:
    using Page = Routes::Page;
    using JumpCallback = Routes::JumpCallback;
    using GoodsCallback = Routes::GoodsCallback;

    Route<void(int32_t type, const fnd::Value& item, const fnd::Value& otherDic, const JumpCallback& jump)>
        bannerJump{"JumpRoutes.bannerJump"};
    Route<void(int64_t type, const fnd::Value& item, const JumpCallback& jump)> pushJump{"JumpRoutes.pushJump"};
    Route<void(const fnd::Value& info, const Page& controller, const GoodsCallback& jump)>
        goodsByTarget{"JumpRoutes.goodsByTarget"};
    Route<void(const fnd::Value& info, const Page& controller, int businessGoodsType, const GoodsCallback& jump)>
        goodsByType{"JumpRoutes.goodsByType"};
    Route<void(const fnd::Value& info, const Page& controller, const GoodsCallback& jump)>
        goodsOutside{"JumpRoutes.goodsOutside"};
};

}  // namespace zarv
