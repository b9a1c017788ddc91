#pragma once

#include <cstdint>
#include <memory>

#include "foundation/Value.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace zarv {

// One shared label that cells use only to measure texts, so that every cell measures the same
// way. Main thread only.
class CalculateHeightLabel : public ui::Label {
public:
    static std::shared_ptr<CalculateHeightLabel> sharedInstance();

    // The size of this label fitted to the text with the font, the line spacing and the line
    // count (0: unlimited), after setting only its width to `width`. A text that is not a string
    // gives a zero size.
    ui::Size labSizeWithStr(const fnd::Value& text, const ui::Font& font, int32_t width, int32_t lineSpacing,
                            int32_t numberOfLines);
};

}  // namespace zarv
