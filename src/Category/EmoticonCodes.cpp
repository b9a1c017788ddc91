/*
 * Holds the fixed list of emoticon codes, maps a position in it to a picture name and finds a code
 * at the end of a text.
 */
#include "Category/EmoticonCodes.h"

#include "foundation/Utf16.h"

namespace zarv {

const std::array<std::string_view, EmoticonCodes::kCount>& EmoticonCodes::all() {
    // The order is binding: a code inserted in the middle would shift the pictures of all codes
    // after it.
    static const std::array<std::string_view, kCount> codes = {
        "[微笑]", "[路过]", "[色]",   "[憨笑]", "[害羞]", "[哭]",   "[瞌睡]", "[困]",   "[呕吐]", "[亲亲]",
        "[发呆]", "[难过]", "[尴尬]", "[烧香]", "[呲牙]", "[哈哈]", "[酷]",   "[疑问]", "[惊讶]", "[流汗]",
        "[鼓掌]", "[抠鼻]", "[偷笑]", "[喜欢]", "[鬼脸]", "[可怜]", "[闭嘴]", "[饥饿]", "[拍砖]", "[调皮]",
        "[怒]",   "[无语]", "[恐吓]", "[受惊]", "[白眼]", "[鄙视]", "[坏笑]", "[傲慢]", "[再见]", "[可爱]",
        "[衰]",   "[重锤]", "[奋斗]", "[晕]",   "[生气]", "[OK]",   "[伸手]", "[差劲]", "[拳头]", "[勾引]",
        "[NO]",   "[弱]",   "[胜利]", "[握手]", "[爱心]", "[心碎]", "[兔子]", "[猪头]", "[熊猫]", "[奥特曼]",
        "[月亮]", "[拍手]", "[单眼]", "[虚]",   "[捂嘴]", "[馋]",   "[吐]",   "[阴险]", "[贪财]", "[哈欠]",
        "[弓虽]", "[委屈]", "[狂吃]", "[受伤]", "[得意]", "[痛扁]", "[鼻血]", "[伤心]", "[震到]",
    };
    return codes;
}

// Index 0 gives "10.png", the last index, 78, gives "88.png".
std::string EmoticonCodes::pictureName(size_t index) { return std::to_string(index + 10) + ".png"; }

int64_t EmoticonCodes::suffixLength(std::string_view text) {
    // The match compares bytes, but the result counts UTF-16 units: a text ending in "[微笑]" gives
    // 4.
    for (auto code : all())
        if (text.size() >= code.size() && text.substr(text.size() - code.size()) == code) return fnd::Utf16::length(code);
    return 0;
}

}  // namespace zarv
