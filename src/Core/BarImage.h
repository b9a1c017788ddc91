#pragma once

#include "Core/HeadNavigationView.h"
#include "ui/Image.h"

namespace zarv {

// The picture as a navigation bar of the style shows it: a one-colour picture that would read
// poorly on it (below 3:1 against the bar, such as the white back arrow on the light bar) is drawn
// in the style's button colour; any other picture as it is.
ui::ImagePtr readableBarImage(const ui::ImagePtr& image, HeadNavigationStyle style);
// The bar's back arrow as a bar of the style shows it, for pages that draw a bar of their own.
ui::ImagePtr backArrowImage(HeadNavigationStyle style);

}  // namespace zarv
