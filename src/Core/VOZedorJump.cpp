/*
 * Turns an item value into an id, and passes banner and push jumps with their callback to the
 * environment's route tables.
 */
#include "Core/VOZedorJump.h"

#include <cmath>
#include <limits>

#include "Category/SafeAccess.h"
#include "Core/AppEnvironment.h"
#include "Core/JumpRoutes.h"

namespace zarv {

int64_t VOZedorJump::itemId(const fnd::Value& item) {
    constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    switch (item.type()) {
    case fnd::Value::Type::Bool: return item.boolValue() ? 1 : 0;
    case fnd::Value::Type::Int: return item.intValue();
    case fnd::Value::Type::Double: {
        const double d = item.doubleValue();
        // NaN fails both range comparisons below, so it has to leave before the cast.
        if (std::isnan(d)) return 0;
        // Casting a double outside int64_t's range is undefined, so both ends are clamped first.
        // As a double, hi rounds up to 2^63, hence >= and not >. In range the fraction is dropped:
        // 12.9 gives 12, -12.9 gives -12.
        if (d <= static_cast<double>(lo)) return lo;
        if (d >= static_cast<double>(hi)) return hi;
        return static_cast<int64_t>(d);
    }
    case fnd::Value::Type::String: return integerFromText(item.stringValue(), lo, hi);
    default: return 0;
    }
}

void VOZedorJump::bannerFunctionJumpType(AppEnvironment& env, int32_t type, const fnd::Value& item,
                                         const fnd::Value& otherDic, const JumpCallback& jump) {
    env.jumpRoutes().bannerJump(type, item, otherDic, jump);
}

void VOZedorJump::localPushFunctionJumpType(AppEnvironment& env, int64_t type, const fnd::Value& item,
                                           const JumpCallback& jump) {
    env.jumpRoutes().pushJump(type, item, jump);
}

}  // namespace zarv
