#pragma once

#include <cstdint>

#include "Core/VOZedorJump.h"
#include "foundation/Value.h"

namespace zarv {

// The jump routers' tables (see VOZedorJump): each code of the banner and push tables and the
// page it builds of whichever feature. The shell puts them in the JumpRoutes at start.
class VOZedorJumpTable {
public:
    static void bannerFunctionJumpType(int32_t type, const fnd::Value& item, const fnd::Value& otherDic,
                                       const VOZedorJump::JumpCallback& jump);
    static void localPushFunctionJumpType(int64_t type, const fnd::Value& item, const VOZedorJump::JumpCallback& jump);
};

}  // namespace zarv
