#pragma once

#include <cstdint>

#include "foundation/Value.h"

namespace zarv {

// What a conversation page answers when a further card of a card list is tapped.
class PrivateSixinDetailJumpProtocol {
public:
    virtual ~PrivateSixinDetailJumpProtocol() = default;
    virtual void PrivateSixinDetailJumpForType(int32_t type, const fnd::Value& info) = 0;
};

}  // namespace zarv
