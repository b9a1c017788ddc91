#pragma once

#include <optional>

#include "Core/Picture.h"

namespace zarv {

// How tall a picture shows `width` wide, its sides' ratio taken in single precision as the post
// rows have always measured it; nothing for a picture that lacks either side.
std::optional<double> pictureHeightAtWidth(const Picture& picture, double width);

}  // namespace zarv
