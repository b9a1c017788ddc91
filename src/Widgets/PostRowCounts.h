#pragma once

#include <memory>

#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The reply and like counts of a post row, each after its counter icon, side by side from a left
// edge: the rows' labels keep their frames' height and font, the icons sit centred on them.
class PostRowCounts {
public:
    struct Labels {
        std::shared_ptr<ui::Label> reply, praise;
    };
    // `pitch` is the distance from one count's icon to the next.
    static Labels addTo(ui::View& content, double x, double y, double height, double pitch, double fontSize);
};

}  // namespace zarv
