#pragma once

#include <memory>
#include <string>

#include "Core/OrderLine.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The look the checkouts and the after-sales pages share: white boxes, the rows of a caption with
// its value on the right ("运费", "配送方式"), and a goods line's standards as one text.
class OrderFormStyle {
public:
    // A white box of that size at the origin that clips its content, added to parent.
    static std::shared_ptr<ui::View> whiteBox(const std::shared_ptr<ui::View>& parent, double width, double height = 0);
    // A row of that height across the box: the caption on the left, the value's label (returned,
    // empty) on the right.
    static std::shared_ptr<ui::Label> valueRow(const std::shared_ptr<ui::View>& box, const std::string& caption, double height);
    // "颜色:曜石黑    尺码:L    ": a goods line's standards, each "name:choice" and four spaces.
    static std::string standardsText(const RecordList<OrderLine::Standard>& standards);
};

}  // namespace zarv
