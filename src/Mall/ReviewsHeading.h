#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/Label.h"

namespace zarv {

// The top of the goods page's reviews: a grey band 10 high across content, then the title label
// (system 15, ink) under it, titleHeight high. The label is returned for its text.
std::shared_ptr<ui::Label> addReviewsHeading(ui::View& content, double titleHeight);
// "商品评价 (3)".
std::string reviewsTitle(int64_t count);

}  // namespace zarv
