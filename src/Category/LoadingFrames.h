#pragma once

#include <string>
#include <vector>

#include "ui/Image.h"

namespace zarv {

// The eight frames of the app's loading picture: frames 1 to 6 of base ("缓冲黑" or "缓冲"),
// with the first and the last shown twice.
std::vector<ui::ImagePtr> loadingFrames(const std::string& base);
// Their names, in the same order.
std::vector<std::string> loadingFrameNames(const std::string& base);

}  // namespace zarv
