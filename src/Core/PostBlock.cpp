#include "Core/PostBlock.h"

#include "Core/Post.h"

namespace zarv {

BlockKind PostBlock::kind() const {
    const int32_t t = kindNumber();
    return t >= 1 && t <= 8 ? static_cast<BlockKind>(t) : BlockKind::Unsupported;
}

Post PostBlock::linkedPost() const { return Post(object("topic")); }

Post PostBlock::videoPost() const { return Post(object("vtopic")); }

std::string PostBlock::bannerPicture() const {
    // A block that names an advertisement shows the advertisement's picture, even an empty one.
    if (value_.isDictionary() && value_.contains("ad")) return stringValueForKey(safeObjectForKey(advert(), "pic"), "img");
    return stringValueForKey(campaign(), "head");
}

}  // namespace zarv
