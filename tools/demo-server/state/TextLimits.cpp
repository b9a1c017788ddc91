#include "TextLimits.h"

#include "ApiError.h"
#include "foundation/Utf16.h"

namespace demo {

namespace {

constexpr bool inOrder() {
    for (size_t i = 0; i < std::size(kTextLimits); ++i)
        if (static_cast<size_t>(kTextLimits[i].kind) != i) return false;
    return true;
}
static_assert(inOrder(), "kTextLimits holds one row a kind, in the order of TextKind");

}  // namespace

const TextLimit& TextLimits::of(TextKind kind) { return kTextLimits[static_cast<size_t>(kind)]; }

std::string TextLimits::tooLong(TextKind kind) {
    const TextLimit& limit = of(kind);
    return std::string(limit.name) + "不能超过" + std::to_string(limit.units) + "个字";
}

const std::string& TextLimits::checked(TextKind kind, const std::string& text) {
    // A UTF-16 unit takes one byte of UTF-8 at least: a text of no more bytes is within.
    const int64_t units = of(kind).units;
    if (static_cast<int64_t>(text.size()) > units && fnd::Utf16::length(text) > units) throw ApiError(400, tooLong(kind));
    return text;
}

}  // namespace demo
